/*
 * Runs content checks against the main form and records what fails. A CheckRun reads controls by
 * name through the form. In AllProblems mode it collects every problem together with the tab page
 * it sits on; in any other mode it also focuses the control and shows a warning for each report.
 * TableRows takes a snapshot of a document or code-list table's values under a given filter and
 * order, and TableState then restores the table's filter, index and row so the page showing it
 * does not move. CheckSwitches turns programme configuration validation entries into limits, with
 * defaults.
 */
#include "content/CheckRun.h"

#include "content/MainForm.h"
#include "controls/Nax2DateEdit.h"
#include "controls/NaxCheckBox.h"
#include "controls/NaxDBLookupComboBox.h"
#include "controls/NaxNumEdit.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "exchange/ExportValueFormat.h"
#include "forms/RequiredFieldCheck.h"
#include "platform/Prompts.h"
#include "programme/ProgrammeConfiguration.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>

#include <cmath>

namespace dotarix {

namespace {

const QString kFieldCaption = QStringLiteral("Nesprávně vyplněné pole");
const QString kAddressCaption = QStringLiteral("Adresa je neúplná");

QString RequiredCaption()
{
    return QStringLiteral("Nevyplněná povinná položka");
}

} // namespace

CheckRun::CheckRun(TMainForm& form, CheckMode mode)
    : form_(form)
    , mode_(mode)
{
}

void CheckRun::CheckRequired()
{
    // In FirstFailure mode the required-field check runs on its own and only its result is kept;
    // otherwise each empty required control becomes a problem with its own message.
    if (mode_ == CheckMode::FirstFailure) {
        ok_ = CheckRequiredFields(form_);
        requiredPassed_ = ok_;
        return;
    }
    const QList<QWidget*> missing = FindMissingRequiredControls(form_);
    requiredPassed_ = missing.isEmpty();
    for (QWidget* control : missing)
        Add(control, control->objectName(), RequiredCaption(), MissingRequiredMessage(control));
}

void CheckRun::Add(QWidget* control, const QString& name, const QString& caption, const QString& message)
{
    // Any added problem makes the whole run fail.
    ok_ = false;
    // A problem with no control has no page.
    problems_.append({ control ? PageOfControl(control) : QString(), name, caption, message });
}

void CheckRun::Report(const QString& control, const QString& caption, const QString& message)
{
    if (!Reporting())
        return;
    // The control is found by name; a name the form lacks still produces a problem, but with no
    // page and nothing to focus.
    auto* widget = qobject_cast<QWidget*>(form_.FindComponent(control));
    if (mode_ == CheckMode::AllProblems) {
        Add(widget, control, caption, message);
        return;
    }
    // Outside AllProblems mode the problem is recorded as Add would record it; then the control is
    // focused, the page refreshed and a warning shown, one dialog per report.
    ok_ = false;
    problems_.append({ widget ? PageOfControl(widget) : QString(), control, caption, message });
    if (widget)
        FocusReportedControl(form_, widget);
    form_.RefreshActivePage();
    Prompts::Current().Warning(caption, message);
}

QString CheckRun::EmptyFieldText(const QString& name) const
{
    auto* widget = qobject_cast<QWidget*>(form_.FindComponent(name));
    // Falls back to a generic text when the form has no control of that name.
    return widget ? MissingRequiredMessage(widget) : QStringLiteral("Nevyplněná povinná položka!");
}

void CheckRun::ReportField(const QString& control, const QString& text)
{
    if (!Reporting())
        return;
    // An empty text means the field was left empty, so the control's required-field message is
    // used; any other text gets a closing "!".
    Report(control, kFieldCaption, text.isEmpty() ? EmptyFieldText(control) : text + QLatin1Char('!'));
}

void CheckRun::ReportFieldPair(const QString& control, const QString& text1, const QString& text2)
{
    Report(control, kFieldCaption, text1 + text2);
}

void CheckRun::ReportAddress(const QString& control, const QString& groupName)
{
    if (!Reporting())
        return;
    Report(control, kAddressCaption,
        QStringLiteral("Adresa \"%1\" je neúplná.\r\n%2").arg(Caption(groupName), EmptyFieldText(control)));
}

void CheckRun::ReportHouseNumber(const QString& control, const QString& value, const QString& groupName)
{
    Report(control, kAddressCaption,
        QStringLiteral(
            "Číslo orientační \"%1\" v adrese \"%2\" je chybně vyplněno (Příklad správných dat: 123, 456a).")
            .arg(value, Caption(groupName)));
}

int CheckRun::FillState(const QString& name) const
{
    // 1 marks a hidden control, which counts as neither filled nor empty; 2 means filled and 0
    // means empty.
    if (!Shown(name))
        return 1;
    QObject* control = form_.FindComponent(name);
    bool filled = false;
    // Control types are tried in order, and a number edit holding 0 counts as empty; a control
    // that matches none of the types reads as empty.
    if (qobject_cast<TNaxNumEdit*>(control))
        filled = Number(name) != 0;
    else if (auto* date = qobject_cast<TNax2DateEdit*>(control))
        filled = date->Date().isValid();
    else if (auto* lookup = qobject_cast<TNaxDBLookupComboBox*>(control))
        filled = !lookup->KeyValue().isNull() && lookup->KeyValue().isValid();
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        filled = !edit->text().trimmed().isEmpty();
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        filled = !combo->currentText().trimmed().isEmpty();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        filled = !memo->toPlainText().trimmed().isEmpty();
    return filled ? 2 : 0;
}

bool CheckRun::Shown(const QString& name) const
{
    return form_.ControlShown(name);
}

QString CheckRun::Text(const QString& name) const
{
    QObject* control = form_.FindComponent(name);
    if (auto* date = qobject_cast<TNax2DateEdit*>(control))
        return date->Text();
    if (auto* lookup = qobject_cast<TNaxDBLookupComboBox*>(control))
        return lookup->Text();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        return memo->toPlainText();
    return QString();
}

double CheckRun::Number(const QString& name) const
{
    const double value = form_.EditValue(name);
    // NaN and infinities read as 0, so sums over controls stay finite.
    return std::isfinite(value) ? value : 0;
}

QDate CheckRun::Date(const QString& name) const
{
    if (auto* date = qobject_cast<TNax2DateEdit*>(form_.FindComponent(name)))
        return date->Date();
    return QDate();
}

bool CheckRun::Checked(const QString& name) const
{
    QObject* control = form_.FindComponent(name);
    if (auto* box = qobject_cast<TNaxCheckBox*>(control))
        return box->Checked();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->isChecked();
    return false;
}

QString CheckRun::Caption(const QString& name) const
{
    // Uses a group's title, a label's text, a button's text, or else a "Caption" property,
    // trimmed; a missing control gives an empty string.
    QObject* control = form_.FindComponent(name);
    if (auto* group = qobject_cast<QGroupBox*>(control))
        return group->title().trimmed();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text().trimmed();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text().trimmed();
    return control ? control->property("Caption").toString().trimmed() : QString();
}

bool SameAmount(double a, double b)
{
    // Amounts are compared as export text, so two amounts that format the same are equal even if
    // they differ below the export precision.
    return FormatExportNumber(a) == FormatExportNumber(b);
}

QString PageOfControl(const QWidget* control)
{
    QString page;
    // The loop climbs up to the window and overwrites page at each tab level, so with nested tab
    // widgets the outermost tab's text wins.
    for (const QWidget* widget = control; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        // A QTabWidget keeps its pages in an inner QStackedWidget, so a widget whose parent is
        // that stack is a tab page.
        auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget());
        auto* pages = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (pages) {
            const int index = pages->indexOf(const_cast<QWidget*>(widget));
            if (index >= 0)
                page = pages->tabText(index).remove(QLatin1Char('&'));
        }
    }
    return page;
}

TableState::TableState(Dataset& table)
    : table_(table)
    , filter_(table.Filter())
    , filtered_(table.Filtered())
    , indexFieldNames_(table.IndexFieldNames())
    , indexName_(table.IndexName())
    , row_(table.CurrentRow())
{
    // Controls bound to the table stay still while a check moves through it; the destructor
    // enables them again.
    table_.DisableControls();
}

TableState::~TableState()
{
    try {
        // Each setting is put back only when it differs from the saved one.
        if (table_.Filter() != filter_)
            table_.SetFilter(filter_);
        if (table_.Filtered() != filtered_)
            table_.SetFiltered(filtered_);
        // When both were saved, the named index takes precedence over the field list.
        if (!indexName_.isEmpty()) {
            if (table_.IndexName() != indexName_)
                table_.SetIndexName(indexName_);
        } else if (table_.IndexFieldNames() != indexFieldNames_) {
            table_.SetIndexFieldNames(indexFieldNames_);
        }
        // A saved row that no longer exists, such as row 5 of a table now holding 3 rows, is left
        // alone.
        if (row_ >= 0 && row_ < table_.RecordCount() && table_.CurrentRow() != row_)
            table_.MoveToRow(row_);
    } catch (...) {
        // A table that cannot be put back stays as the check left it; the check result holds.
    }
    // This runs even when restoring threw, so the table's controls are not left disabled.
    table_.EnableControls();
}

TableRows::TableRows(
    const QString& table, const QStringList& fields, const QString& filter, const QString& order)
    : TableRows(AppState::Instance().DocumentDataList().Find(table), fields, filter, order)
{
}

TableRows TableRows::CodeList(const QString& table, const QStringList& fields)
{
    return TableRows(AppState::Instance().StaticDataList().Find(table), fields, QString(), QString());
}

TableRows::TableRows(Dataset* data, const QStringList& fields, const QString& filter, const QString& order)
    : fields_(fields)
{
    // A table that is missing or not open reads as no rows.
    if (!data || !data->Active())
        return;
    TableState state(*data);
    try {
        // The page's own filter is switched off first, so the given filter replaces it instead of
        // narrowing it.
        data->SetFiltered(false);
        if (!filter.isEmpty()) {
            data->SetFilter(filter);
            data->SetFiltered(true);
        }
        QStringList usable;
        // Order field names the table lacks are dropped: "YEAR;NOPE" sorts by YEAR alone.
        for (const QString& name : order.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (data->FindField(name))
                usable.append(name);
        }
        // When no order field is usable but the table had an index, the index is set to an empty
        // list, so the page's index does not order the snapshot.
        if (!usable.isEmpty() || !data->IndexFieldNames().isEmpty() || !data->IndexName().isEmpty())
            data->SetIndexFieldNames(usable.join(QLatin1Char(';')));
        QList<int> columns;
        for (const QString& name : fields) {
            Field* field = data->FindField(name);
            // A field the table lacks gets column -1 and a null value in every row.
            columns.append(field ? int(data->Fields().indexOf(field)) : -1);
        }
        const int count = data->RecordCount();
        rows_.reserve(count);
        for (int row = 0; row < count; ++row) {
            QVariantList values;
            values.reserve(columns.size());
            for (int column : columns)
                values.append(column >= 0 ? data->RecordValue(row, column) : QVariant());
            rows_.append(values);
        }
    } catch (...) {
        rows_.clear(); // a filter the table cannot take reads as no rows
    }
}

QVariant TableRows::Value(int row, const QString& field) const
{
    // An unknown field or an out-of-range row gives an invalid value, which the typed readers
    // below turn into 0, an empty text or a null date.
    const int column = int(fields_.indexOf(field));
    if (row < 0 || row >= rows_.size() || column < 0)
        return QVariant();
    return rows_.at(row).at(column);
}

double TableRows::Number(int row, const QString& field) const
{
    const QVariant value = Value(row, field);
    if (value.isNull() || !value.isValid())
        return 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Text that does not parse as a number, and non-finite values, read as 0.
    return ok && std::isfinite(number) ? number : 0;
}

QString TableRows::Text(int row, const QString& field) const
{
    const QVariant value = Value(row, field);
    return value.isNull() ? QString() : value.toString();
}

QDate TableRows::Date(int row, const QString& field) const
{
    const QVariant value = Value(row, field);
    if (value.isNull() || !value.isValid())
        return QDate();
    // A date-time keeps only its date part.
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return value.toDate();
}

namespace CheckSwitches {

namespace {

const ProgrammeConfiguration& Configuration()
{
    return AppState::Instance().Configuration();
}

} // namespace

bool StartAgainstToday()
{
    const ProgrammeConfiguration& config = Configuration();
    const QString name = QStringLiteral("PrjDatumStart");
    // Dates are checked against today unless the validation is on with the parameter "-1".
    return !(
        config.IsValidationOn(name) && config.ValidationParameter(name).trimmed() == QLatin1String("-1"));
}

QDate MaxProjectEnd()
{
    const ProgrammeConfiguration& config = Configuration();
    const QString name = QStringLiteral("PRJmaxToDate");
    if (!config.IsValidationOn(name))
        return QDate();
    // The parameter is day.month.year, so "31.12.2029" gives 31 December 2029; any other number of
    // parts, or a part that is not a number, gives a null date.
    const QStringList parts = config.ValidationParameter(name).trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3)
        return QDate();
    bool okDay = false;
    bool okMonth = false;
    bool okYear = false;
    const QDate date(parts.at(2).toInt(&okYear), parts.at(1).toInt(&okMonth), parts.at(0).toInt(&okDay));
    return okDay && okMonth && okYear ? date : QDate();
}

int MaxDurationMonths()
{
    const ProgrammeConfiguration& config = Configuration();
    const QString name = QStringLiteral("PrjLenMonths");
    // When the validation is off or its parameter is not an integer, the limit falls back to 24
    // months.
    if (!config.IsValidationOn(name))
        return 24;
    bool ok = false;
    const int months = config.ValidationParameter(name).trimmed().toInt(&ok);
    return ok ? months : 24;
}

double ServicesShare()
{
    const ProgrammeConfiguration& config = Configuration();
    const QString name = QStringLiteral("NaklSluzby");
    // The share defaults to 0.49 when the validation is off; a parameter of "40" means 40 % and
    // gives 0.4.
    if (!config.IsValidationOn(name))
        return 0.49;
    bool ok = false;
    const double percent = config.ValidationParameter(name).trimmed().toDouble(&ok);
    return ok && std::isfinite(percent) ? percent / 100 : -1;
}

} // namespace CheckSwitches

} // namespace dotarix
