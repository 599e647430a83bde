#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace dotarix {

class TMainForm;

// The results of one computation over the form's numeric edits, kept apart from the edits
// until every one of them is known to fit. Reads see the values set so far, rounded as their
// edits will show them; a value outside an edit's range throws ENaxEditError from Set, before
// anything reached the form, so a failed computation leaves no half-written amounts.
class StagedAmounts {
public:
    explicit StagedAmounts(TMainForm& form);

    double Value(const QString& name) const;
    // Nothing for a name the form has no control of.
    void Set(const QString& name, double value);
    // Shows the values in the order they were first set; each edit raises its change only
    // when its shown value changes.
    void Commit();

private:
    TMainForm& form_;
    QHash<QString, double> values_;
    QStringList order_;
};

} // namespace dotarix
