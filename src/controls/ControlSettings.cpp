/*
 * Holds the process-wide look settings in one lazily created instance and pushes colour changes to
 * every widget that implements INaxLookAware.
 */
#include "controls/ControlSettings.h"

#include "controls/NaxContracts.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace dotarix {

ControlSettings& ControlSettings::Instance()
{
    static ControlSettings settings;
    return settings;
}

void ControlSettings::SetRequiredFieldsColor(const QColor& color)
{
    requiredFieldsColor_ = color;
    BroadcastLookChange();
}

QColor ControlSettings::ComputeReadOnlyTextColor(const QColor& windowText)
{
    // Each channel gains 90, capped at 255: window text (30, 30, 200) becomes (120, 120, 255).
    auto lighten = [](int channel) { return std::min(channel + 90, 255); };
    return QColor(lighten(windowText.red()), lighten(windowText.green()), lighten(windowText.blue()));
}

QColor ControlSettings::ReadOnlyTextColor() const
{
    if (!readOnlyTextColor_.isValid())
        readOnlyTextColor_ = ComputeReadOnlyTextColor(QApplication::palette().color(QPalette::WindowText));
    return readOnlyTextColor_;
}

// Assigning a fresh instance also clears the cached read-only colour, so the next call recomputes
// it from the current palette.
void ControlSettings::Reset()
{
    *this = ControlSettings();
    BroadcastLookChange();
}

void BroadcastLookChange()
{
    // Without a QApplication there are no widgets to update.
    if (!qApp)
        return;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        if (auto* aware = dynamic_cast<INaxLookAware*>(widget))
            aware->UpdateLook();
    }
}

} // namespace dotarix
