/*
 * Implements plain Qt widgets that stand in for library controls and expose their value as
 * DBValue. User-visible value changes go through ChangeNotification and then DBValueChanged. Check
 * box and combo box values are mapped by optional callbacks, or for the check box by the value
 * strings in ControlSettings. The lookup combo keeps a key list parallel to its items, filled from
 * a DataSource's dataset. The grid mirrors that dataset's rows and keeps its current row in step
 * with the cursor; in both, flags stop their own updates from echoing back.
 */
#include "forms/StandInControls.h"

#include "controls/ChangeNotification.h"
#include "controls/ControlSettings.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"

#include <QHeaderView>

namespace dotarix {

StandInCheckBox::StandInCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
    // stateChanged also fires for changes made by SetDBValue, so a value loaded from data is
    // reported too.
    connect(this, &QCheckBox::stateChanged, this, [this] {
        ChangeNotification(this);
        emit DBValueChanged();
    });
}

void StandInCheckBox::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    // Clicks pass through and the box cannot take focus, so neither mouse nor keyboard can toggle
    // it; setCheckState still works.
    setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

QVariant StandInCheckBox::GetDBValue() const
{
    // A set callback decides alone; the configured strings are not consulted.
    if (OnGetDBValue)
        return OnGetDBValue(const_cast<StandInCheckBox*>(this), checkState());
    const CheckBoxValues& values = ControlSettings::Instance().CheckBoxes();
    switch (checkState()) {
    case Qt::Checked:
        return values.checked;
    case Qt::PartiallyChecked:
        return values.grayed;
    default:
        return values.unchecked;
    }
}

void StandInCheckBox::SetDBValue(const QVariant& value)
{
    if (OnSetDBValue) {
        setCheckState(OnSetDBValue(this, value));
        return;
    }
    const CheckBoxValues& values = ControlSettings::Instance().CheckBoxes();
    const QString text = value.isValid() ? value.toString() : QString();
    // Grayed is tested before checked, so when both strings are equal the box becomes partially
    // checked. An invalid value or any other text unchecks it.
    if (value.isValid() && text == values.grayed)
        setCheckState(Qt::PartiallyChecked);
    else if (value.isValid() && text == values.checked)
        setCheckState(Qt::Checked);
    else
        setCheckState(Qt::Unchecked);
}

StandInComboBox::StandInComboBox(QWidget* parent)
    : QComboBox(parent)
{
    // Also fires for SetItems and SetDBValue, so choices made in code are reported as well.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        ChangeNotification(this);
        emit DBValueChanged();
    });
    UpdateLook();
}

QStringList StandInComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items.append(itemText(i));
    return items;
}

void StandInComboBox::SetItems(const QStringList& items)
{
    clear();
    addItems(items);
    // After a new list nothing is selected.
    setCurrentIndex(-1);
}

void StandInComboBox::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    // When Editable() is false the mouse passes through and the box takes focus only by Tab.
    setAttribute(Qt::WA_TransparentForMouseEvents, !Editable());
    setFocusPolicy(Editable() ? Qt::StrongFocus : Qt::TabFocus);
    UpdateLook();
}

void StandInComboBox::SetEnabled(bool enabled)
{
    disabled_ = !enabled;
    // Only disabled_ is stored and the widget is not disabled through QWidget; the look and input
    // rules come from SetReadOnly.
    SetReadOnly(readOnly_);
}

void StandInComboBox::UpdateLook()
{
    ApplyNaxLook(this, LookState());
}

QVariant StandInComboBox::GetDBValue() const
{
    if (OnGetDBValue)
        return OnGetDBValue(const_cast<StandInComboBox*>(this), Items(), currentIndex());
    // An empty choice yields an invalid QVariant, not the text of the empty entry.
    if (IsEmpty())
        return QVariant();
    return currentText();
}

void StandInComboBox::SetDBValue(const QVariant& value)
{
    if (OnSetDBValue) {
        // The callback receives the current index by reference and may change it; whatever it
        // leaves is applied.
        int index = currentIndex();
        OnSetDBValue(this, Items(), index, value);
        setCurrentIndex(index);
        return;
    }
    // A text with no exact match gives -1, so the box shows nothing.
    setCurrentIndex(value.isValid() ? findText(value.toString(), Qt::MatchExactly) : -1);
}

bool StandInComboBox::IsEmpty() const
{
    if (OnCheckIsEmpty)
        return OnCheckIsEmpty(const_cast<StandInComboBox*>(this), Items(), currentIndex());
    // The entry whose text equals EmptyValue counts as no choice.
    return currentIndex() < 0 || currentText() == emptyValue_;
}

StandInLookupComboBox::StandInLookupComboBox(QWidget* parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index changes made by Reload or ShowKey are ignored, as is any index without a key.
        if (reloading_ || index < 0 || index >= keys_.size())
            return;
        // Choosing the item of the current key again sends no notification.
        if (keys_[index] != keyValue_) {
            keyValue_ = keys_[index];
            ChangeNotification(this);
            emit DBValueChanged();
        }
    });
    UpdateLook();
}

void StandInLookupComboBox::SetKeyField(const QString& field)
{
    keyField_ = field;
    Reload();
}

void StandInLookupComboBox::SetListField(const QString& field)
{
    listField_ = field;
    Reload();
}

void StandInLookupComboBox::SetListSource(DataSource* source)
{
    if (listSource_)
        disconnect(listSource_, nullptr, this, nullptr);
    listSource_ = source;
    if (source) {
        connect(source, &DataSource::DataChanged, this, &StandInLookupComboBox::Reload);
        connect(source, &DataSource::DataSetChanged, this, &StandInLookupComboBox::Reload);
    }
    Reload();
}

void StandInLookupComboBox::SetKeyValue(const QVariant& key)
{
    // Compared before storing, so only a new key notifies; the shown item follows either way.
    const bool changed = key != keyValue_;
    keyValue_ = key;
    ShowKey();
    if (changed) {
        ChangeNotification(this);
        emit DBValueChanged();
    }
}

QString StandInLookupComboBox::Text() const
{
    // An unknown or invalid key gives empty text, even when items exist.
    const int index = keys_.indexOf(keyValue_);
    return keyValue_.isValid() && index >= 0 ? itemText(index) : QString();
}

void StandInLookupComboBox::Reload()
{
    // clear() and addItem() change the current index; the flag keeps these from being taken as the
    // user's choice.
    reloading_ = true;
    clear();
    keys_.clear();
    Dataset* dataset = listSource_ ? listSource_->DataSet() : nullptr;
    // Without an active dataset, both field names and both fields found, the list stays empty and
    // no key shows an item.
    if (dataset && dataset->Active() && !keyField_.isEmpty() && !listField_.isEmpty()) {
        const Field* key = dataset->FindField(keyField_);
        const Field* list = dataset->FindField(listField_);
        if (key && list) {
            for (int row = 0; row < dataset->RecordCount(); ++row) {
                keys_.append(dataset->RecordValue(row, key->Index()));
                addItem(dataset->RecordValue(row, list->Index()).toString());
            }
        }
    }
    // The kept key is shown again in the new list; if it is absent nothing is selected, but
    // keyValue_ is unchanged.
    ShowKey();
    reloading_ = false;
}

void StandInLookupComboBox::ShowKey()
{
    // The previous flag is restored, since ShowKey also runs inside Reload.
    const bool wasReloading = reloading_;
    reloading_ = true;
    setCurrentIndex(keyValue_.isValid() ? keys_.indexOf(keyValue_) : -1);
    reloading_ = wasReloading;
}

void StandInLookupComboBox::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    // Unlike StandInComboBox, a lookup box that is not editable is disabled outright.
    QComboBox::setEnabled(Editable());
    UpdateLook();
}

void StandInLookupComboBox::SetEnabled(bool enabled)
{
    disabled_ = !enabled;
    SetReadOnly(readOnly_);
}

void StandInLookupComboBox::UpdateLook()
{
    ApplyNaxLook(this, LookState());
}

bool StandInLookupComboBox::IsEmpty() const
{
    if (!keyValue_.isValid() || keyValue_.isNull())
        return true;
    // A string key counts as empty only when it has no characters; keys of other types, such as
    // the number 0, count as filled.
    return keyValue_.typeId() == QMetaType::QString && keyValue_.toString().isEmpty();
}

StandInDBGrid::StandInDBGrid(QWidget* parent)
    : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    // Rows are 20 pixels high and the row header a fixed 14 pixels wide.
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setFixedWidth(14);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row) {
        Dataset* dataset = dataSource_ ? dataSource_->DataSet() : nullptr;
        // Only moves by the user reach the dataset; moves made by Reload or FollowCursor run while
        // syncing_ is set.
        if (!syncing_ && dataset && dataset->Active() && row >= 0 && row < dataset->RecordCount())
            dataset->MoveToRow(row);
    });
}

void StandInDBGrid::SetDataSource(DataSource* source)
{
    // All connections from the old source to this grid are dropped first, so the grid never
    // follows two sources.
    if (dataSource_)
        disconnect(dataSource_, nullptr, this, nullptr);
    dataSource_ = source;
    if (source) {
        connect(source, &DataSource::DataChanged, this, &StandInDBGrid::Reload);
        connect(source, &DataSource::DataSetChanged, this, &StandInDBGrid::Reload);
        connect(source, &DataSource::FieldChanged, this, &StandInDBGrid::Reload);
        connect(source, &DataSource::CursorMoved, this, &StandInDBGrid::FollowCursor);
    }
    Reload();
}

void StandInDBGrid::SetColumns(const QList<Column>& columns)
{
    columns_ = columns;
    Reload();
}

void StandInDBGrid::Reload()
{
    syncing_ = true;
    Dataset* dataset = dataSource_ ? dataSource_->DataSet() : nullptr;
    QList<Column> columns = columns_;
    // With no columns set, every field of an active dataset becomes a column of width 64, hidden
    // when the field is.
    if (columns.isEmpty() && dataset && dataset->Active()) {
        for (const Field* field : dataset->Fields())
            columns.append({ field->FieldName(), field->DisplayLabel(), 64, field->Visible() });
    }
    setColumnCount(int(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        // An empty title falls back to the field name.
        setHorizontalHeaderItem(c, new QTableWidgetItem(columns[c].title.isEmpty() ? columns[c].fieldName : columns[c].title));
        setColumnWidth(c, columns[c].width);
        setColumnHidden(c, !columns[c].visible);
    }
    const int rows = dataset && dataset->Active() ? dataset->RecordCount() : 0;
    setRowCount(rows);
    for (int c = 0; c < columns.size(); ++c) {
        // A column whose field the dataset lacks shows empty cells.
        const Field* field = dataset && dataset->Active() ? dataset->FindField(columns[c].fieldName) : nullptr;
        for (int r = 0; r < rows; ++r)
            setItem(r, c, new QTableWidgetItem(field ? dataset->RecordValue(r, field->Index()).toString() : QString()));
    }
    syncing_ = false;
    // Called after syncing_ is cleared, as FollowCursor sets and clears the flag itself.
    FollowCursor();
}

void StandInDBGrid::FollowCursor()
{
    Dataset* dataset = dataSource_ ? dataSource_->DataSet() : nullptr;
    if (!dataset || !dataset->Active())
        return;
    syncing_ = true;
    const int row = dataset->CurrentRow();
    if (row >= 0 && row < rowCount())
        setCurrentCell(row, std::max(currentColumn(), 0));
    syncing_ = false;
}

StandInCheckBoxGrid::StandInCheckBoxGrid(QWidget* parent)
    : QTableWidget(3, 3, parent)
{
    // Created with three rows and three columns, none of whose cells can be edited in place.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void StandInCheckBoxGrid::SetColHead(const QStringList& titles)
{
    colHead_ = titles;
    setHorizontalHeaderLabels(titles);
}

void StandInCheckBoxGrid::SetRowHead(const QStringList& titles)
{
    rowHead_ = titles;
    setVerticalHeaderLabels(titles);
}

} // namespace dotarix
