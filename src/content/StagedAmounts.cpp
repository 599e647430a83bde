/*
 * Stages numeric results for the main form's edits. Set checks each value against its edit and
 * rounds it, Value reads staged values before the form's own, and Commit writes them all in one
 * pass.
 */
#include "content/StagedAmounts.h"

#include "content/MainForm.h"
#include "controls/NaxNumEdit.h"

#include <QLocale>

namespace dotarix {

namespace {

// The number an edit shows for a value: divided by the multiplier, written with the edit's
// decimals, read back and multiplied again.
double ShownAmount(const TNaxNumEdit& edit, double value)
{
    // Example: a multiplier of 1000 and two decimals turn 1234567 into 1234.57 and back into
    // 1234570. If the text does not parse, the unrounded value is kept.
    QString text = edit.FormatNumber(value / edit.Multiplier());
    const QLocale locale;
    text.remove(locale.groupSeparator());
    bool ok = false;
    const double shown = locale.toDouble(text, &ok);
    return ok ? shown * edit.Multiplier() : value;
}

} // namespace

StagedAmounts::StagedAmounts(TMainForm& form)
    : form_(form)
{
}

double StagedAmounts::Value(const QString& name) const
{
    const auto it = values_.constFind(name);
    return it != values_.constEnd() ? it.value() : form_.EditValue(name);
}

void StagedAmounts::Set(const QString& name, double value)
{
    QObject* control = form_.FindComponent(name);
    if (!control)
        return;
    if (auto* edit = qobject_cast<TNaxNumEdit*>(control)) {
        const QString message = edit->RangeMessage(value);
        // Only an edit set to throw rejects a value; otherwise an out-of-range value is still
        // staged.
        if (!message.isEmpty() && edit->ErrorMessages() == TNaxNumEdit::emExceptions)
            throw ENaxEditError(message);
        value = ShownAmount(*edit, value);
    }
    if (!values_.contains(name))
        order_.append(name);
    values_.insert(name, value);
}

void StagedAmounts::Commit()
{
    for (const QString& name : std::as_const(order_))
        form_.SetEditValue(name, values_.value(name));
}

} // namespace dotarix
