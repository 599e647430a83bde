#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

namespace dotarix {

class Dataset;
class TMainForm;

// One problem found by the data check: the tab page and control it concerns, the caption
// of its message box and the message.
struct CheckProblem {
    QString page;
    QString control;
    QString caption;
    QString message;
};

enum class CheckMode {
    FirstFailure, // the first problem is shown and focused, the rest stay silent
    AllProblems, // every problem is listed, nothing is shown or focused
};

// The state of one run of the data check over the application form and every reporting
// step. In FirstFailure mode a step does nothing once the run has failed; in AllProblems
// mode every step adds its problem to the list. The checks themselves are the same code.
class CheckRun {
public:
    CheckRun(TMainForm& form, CheckMode mode);

    TMainForm& Form() const { return form_; }
    CheckMode Mode() const { return mode_; }
    bool Ok() const { return ok_; }
    // Whether the generic required-field check found nothing.
    bool RequiredPassed() const { return requiredPassed_; }
    // Whether a report made now would be shown or listed.
    bool Reporting() const { return ok_ || mode_ == CheckMode::AllProblems; }
    const QList<CheckProblem>& Problems() const { return problems_; }

    // The generic required-field check: the first missing control, or all of them.
    void CheckRequired();

    // The core reporting step: focus the control, refresh the page, warn; or list it.
    void Report(const QString& control, const QString& caption, const QString& message);
    // Caption "Nesprávně vyplněné pole", text + "!"; without text the control's
    // empty-field text.
    void ReportField(const QString& control, const QString& text = QString());
    // Same caption, text1 + text2 as they are.
    void ReportFieldPair(const QString& control, const QString& text1, const QString& text2);
    // The address of the group `groupName` is incomplete at `control`.
    void ReportAddress(const QString& control, const QString& groupName);
    void ReportHouseNumber(const QString& control, const QString& value, const QString& groupName);

    // Fill state of a named control: 1 missing or hidden, 2 holding a value, 0 empty.
    int FillState(const QString& name) const;
    bool Shown(const QString& name) const;
    QString Text(const QString& name) const;
    double Number(const QString& name) const;
    QDate Date(const QString& name) const;
    bool Checked(const QString& name) const;
    // The caption of a group box or label, trimmed; empty when there is none.
    QString Caption(const QString& name) const;
    QString EmptyFieldText(const QString& name) const;

private:
    void Add(QWidget* control, const QString& name, const QString& caption, const QString& message);

    TMainForm& form_;
    CheckMode mode_;
    bool ok_ = true;
    bool requiredPassed_ = true;
    QList<CheckProblem> problems_;
};

// Amounts are the same when their shortest renderings with 15 significant digits agree.
bool SameAmount(double a, double b);

// The tab page (its caption) a control lies on, the outermost when pages nest.
QString PageOfControl(const QWidget* control);

// Puts a table's filter, filtered flag, ordering and current row back when it goes.
class TableState {
public:
    explicit TableState(Dataset& table);
    ~TableState();
    TableState(const TableState&) = delete;
    TableState& operator=(const TableState&) = delete;

private:
    Dataset& table_;
    QString filter_;
    bool filtered_;
    QString indexFieldNames_;
    QString indexName_;
    int row_;
};

// Rows of a document table read without leaving a trace on the table: every row, or those
// of `filter`, in the order of `order` (field names separated by ";") when given. A missing
// table has no rows; a missing field reads as Null.
class TableRows {
public:
    TableRows(const QString& table, const QStringList& fields, const QString& filter = QString(),
        const QString& order = QString());
    // The same over a code list.
    static TableRows CodeList(const QString& table, const QStringList& fields);

    int Count() const { return int(rows_.size()); }
    QVariant Value(int row, const QString& field) const;
    double Number(int row, const QString& field) const;
    QString Text(int row, const QString& field) const;
    QDate Date(int row, const QString& field) const;

private:
    TableRows(Dataset* data, const QStringList& fields, const QString& filter, const QString& order);

    QStringList fields_;
    QList<QVariantList> rows_;
};

// The values of the programme's Validations switches the checks read.
namespace CheckSwitches {
// False when PrjDatumStart(-1) turns the start-against-today checks off.
bool StartAgainstToday();
// The latest project end allowed; invalid when the switch is absent or does not parse.
QDate MaxProjectEnd();
// Longest project in months: 24 without the switch or when it does not parse; -1 off.
int MaxDurationMonths();
// Largest share of services (0.49 by default); negative when the switch does not parse.
double ServicesShare();
} // namespace CheckSwitches

} // namespace dotarix
