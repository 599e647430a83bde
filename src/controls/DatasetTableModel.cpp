/*
 * Presents the records of a DataSource's dataset as a flat Qt table. Columns come from the
 * configured TNaxColumn list or, when that list is empty, from the dataset's visible fields. Reset
 * rebuilds the shown columns, a parallel list of field indexes (-1 where the field is missing) and
 * the row count, then reports the current row. The source's signals trigger either a full reset or
 * a refresh of only the current row, and data() reads values by row and cached field index.
 */
#include "controls/DatasetTableModel.h"

#include "engines/dataset/Dataset.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace dotarix {

DatasetTableModel::DatasetTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

Dataset* DatasetTableModel::DataSet() const
{
    return source_ ? source_->DataSet() : nullptr;
}

void DatasetTableModel::SetSource(DataSource* source)
{
    // Connections to a previous source are dropped first so its signals no longer reach this
    // model; the final Reset also runs for a null source, which empties the table.
    for (const QMetaObject::Connection& connection : std::as_const(connections_))
        disconnect(connection);
    connections_.clear();
    source_ = source;
    if (source) {
        connections_ = {
            connect(source, &DataSource::DataChanged, this, [this] { Reset(); }),
            connect(source, &DataSource::DataSetChanged, this, [this] { Reset(); }),
            connect(source, &DataSource::CursorMoved, this, [this] { CurrentRecordChanged(); }),
            connect(source, &DataSource::StateChanged, this, [this] { CurrentRecordChanged(); }),
            connect(source, &DataSource::FieldChanged, this, [this] { CurrentRecordChanged(); }),
            connect(source, &QObject::destroyed, this, [this] { Reset(); }),
        };
    }
    Reset();
}

void DatasetTableModel::SetColumns(const QList<TNaxColumn>& columns)
{
    columns_ = columns;
    Reset();
}

void DatasetTableModel::SetStripeColor(const QColor& color)
{
    stripeColor_ = color;
    // Only the background role of existing cells is reported; with no rows or no columns nothing
    // is emitted.
    if (rows_ > 0 && !shown_.isEmpty())
        emit dataChanged(
            index(0, 0), index(rows_ - 1, static_cast<int>(shown_.size()) - 1), { Qt::BackgroundRole });
}

QList<TNaxColumn> DatasetTableModel::EffectiveColumns() const
{
    // An explicit column list wins; hidden fields are left out only from the automatic list.
    if (!columns_.isEmpty())
        return columns_;
    QList<TNaxColumn> columns;
    Dataset* dataset = DataSet();
    if (!dataset || !dataset->Active())
        return columns;
    for (Field* field : dataset->Fields()) {
        if (field->Visible())
            columns.append({ field->FieldName(), QString(), -1, {} });
    }
    return columns;
}

void DatasetTableModel::Reset()
{
    beginResetModel();
    shown_ = EffectiveColumns();
    fieldIndexes_.clear();
    Dataset* dataset = DataSet();
    const bool active = dataset && dataset->Active();
    for (const TNaxColumn& column : std::as_const(shown_)) {
        Field* field = active ? dataset->FindField(column.FieldName) : nullptr;
        // fieldIndexes_ stays the same length as shown_, so one column position indexes both.
        fieldIndexes_.append(field ? field->Index() : -1);
    }
    // A missing or inactive dataset yields zero rows and a current row of -1.
    rows_ = active ? dataset->RecordCount() : 0;
    endResetModel();
    emit CurrentRowChanged(active ? dataset->CurrentRow() : -1);
}

void DatasetTableModel::CurrentRecordChanged()
{
    Dataset* dataset = DataSet();
    const bool active = dataset && dataset->Active();
    const int count = active ? dataset->RecordCount() : 0;
    // A changed record count means rows appeared or vanished, which only a full reset can express;
    // otherwise only the current row's cells are refreshed.
    if (count != rows_) {
        Reset();
        return;
    }
    const int row = active ? dataset->CurrentRow() : -1;
    if (row >= 0 && row < rows_ && !shown_.isEmpty())
        emit dataChanged(index(row, 0), index(row, static_cast<int>(shown_.size()) - 1));
    emit CurrentRowChanged(row);
}

Field* DatasetTableModel::ColumnField(int column) const
{
    Dataset* dataset = DataSet();
    if (!dataset || !dataset->Active() || column < 0 || column >= fieldIndexes_.size())
        return nullptr;
    const int field = fieldIndexes_.at(column);
    // The cached index is checked against the field count again, so a stale cache gives null
    // instead of an invalid field.
    return field >= 0 && field < dataset->FieldCount() ? dataset->FieldAt(field) : nullptr;
}

QString DatasetTableModel::ColumnFieldName(int column) const
{
    return column >= 0 && column < shown_.size() ? shown_.at(column).FieldName : QString();
}

int DatasetTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int DatasetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QString DatasetTableModel::DisplayText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // The default QLocale supplies number separators; dates always use day.month.year order.
    const QLocale locale;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return locale.toString(value.toDate(), QStringLiteral("d.M.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        // A date-time at exactly midnight is shown as its date alone, so a value without a time
        // reads like a plain date.
        if (dateTime.time() == QTime(0, 0))
            return locale.toString(dateTime.date(), QStringLiteral("d.M.yyyy"));
        return locale.toString(dateTime, QStringLiteral("d.M.yyyy H:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Up to 15 significant digits, so 0.1 shows as 0.1 and not with the binary rounding
        // residue.
        return locale.toString(value.toDouble(), 'g', 15);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return locale.toString(value.toLongLong());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Ano") : QStringLiteral("Ne");
    case QMetaType::QByteArray:
        return QStringLiteral("(BLOB)");
    default:
        return value.toString();
    }
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const
{
    Dataset* dataset = DataSet();
    // An inactive dataset, or a row or column outside the cached shape, gives no data.
    if (!index.isValid() || !dataset || !dataset->Active() || index.row() >= rows_
        || index.column() >= fieldIndexes_.size())
        return QVariant();
    const int field = fieldIndexes_.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // Display and tooltip share the formatted text, while EditRole returns the raw value.
        return field < 0 ? QVariant() : QVariant(DisplayText(dataset->RecordValue(index.row(), field)));
    case Qt::EditRole:
        return field < 0 ? QVariant() : dataset->RecordValue(index.row(), field);
    case Qt::TextAlignmentRole: {
        // A column's own alignment is kept and only centred vertically; otherwise integer,
        // large-integer, float and BCD fields align right and all others left.
        const Qt::Alignment given = shown_.at(index.column()).Alignment;
        if (given)
            return QVariant::fromValue(given | Qt::AlignVCenter);
        Field* f = ColumnField(index.column());
        const bool numeric = f
            && (f->DataType() == FieldType::Integer || f->DataType() == FieldType::LargeInt
                || f->DataType() == FieldType::Float || f->DataType() == FieldType::BCD);
        return QVariant::fromValue((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
        // Record numbers count from 1: even ones are the odd rows.
        if (stripeColor_.isValid() && index.row() % 2 == 1)
            return stripeColor_;
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The rows' header is the grid's indicator column, without numbers.
    if (orientation != Qt::Horizontal)
        return QVariant();
    // Sections outside the shown columns are left to the base class.
    if (section < 0 || section >= shown_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        const TNaxColumn& column = shown_.at(section);
        // The title wins, then the field's display label, then the configured field name when the
        // field is missing.
        if (!column.Title.isEmpty())
            return column.Title;
        Field* field = ColumnField(section);
        return field ? field->DisplayLabel() : column.FieldName;
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

} // namespace dotarix
