/*
 * Reads and writes NAME=value lines of extended properties. Enables or disables a widget through
 * INaxEnabled when it implements that contract, and otherwise through the widget's own enabled
 * state.
 */
#include "controls/NaxContracts.h"

#include <QWidget>

namespace dotarix {

QString ExtendedProperty(const QStringList& lines, const QString& name)
{
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        // The name is the text before the first '=', compared as it is without trimming, so "Width
        // =5" does not match "Width". The value is everything after that '=', so "A=b=c" gives
        // "b=c".
        if (QStringView(line).left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return QString();
}

void SetExtendedProperty(QStringList& lines, const QString& name, const QString& value)
{
    for (QString& line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals >= 0 && QStringView(line).left(equals).compare(name, Qt::CaseInsensitive) == 0) {
            // Only the first matching line changes, and it keeps its own spelling of the name.
            // With no match a new line is appended.
            line = line.left(equals + 1) + value;
            return;
        }
    }
    lines.append(name + QLatin1Char('=') + value);
}

void SetControlEnabled(QWidget* control, bool enabled)
{
    if (!control)
        return;
    if (auto* own = dynamic_cast<INaxEnabled*>(control))
        own->SetEnabled(enabled);
    else
        control->setEnabled(enabled);
}

bool IsControlEnabled(const QWidget* control)
{
    // A null control reads as disabled.
    if (!control)
        return false;
    if (auto* own = dynamic_cast<const INaxEnabled*>(control))
        return own->GetEnabled();
    return control->isEnabled();
}

} // namespace dotarix
