/*
 * Reads and writes the required-field background as a packed integer in QSettings and hands each
 * loaded or changed colour to ControlSettings, so the stored value and the process-wide one stay
 * alike.
 */
#include "forms/RequiredFieldsColor.h"

#include "controls/ControlSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

namespace dotarix {

namespace {

const char* const kGroup = "Settings";
const char* const kValue = "RequiredFieldsColor";

int ScreenDepth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the depth is taken as 32, so the default for deeper displays is
    // chosen.
    return screen ? screen->depth() : 32;
}

} // namespace

int ColorToBgr(const QColor& color)
{
    // Red goes in the low byte, then green, then blue: red 1, green 2, blue 3 give 0x030201. Alpha
    // is dropped.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QColor ColorFromBgr(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QColor LoadRequiredFieldsColor()
{
    QSettings settings;
    settings.beginGroup(QLatin1String(kGroup));
    bool ok = false;
    // ok is false when the value is missing or is not an integer; either way the default replaces
    // it and is written back.
    const int stored = settings.value(QLatin1String(kValue)).toInt(&ok);
    QColor color;
    if (ok) {
        color = ColorFromBgr(stored);
    } else {
        color = ColorFromBgr(ScreenDepth() > 8 ? 0xC1FFFF : 0x00FFFF);
        settings.setValue(QLatin1String(kValue), ColorToBgr(color));
    }
    ControlSettings::Instance().SetRequiredFieldsColor(color);
    return color;
}

void ChangeRequiredFieldsColor(const QColor& color)
{
    QSettings settings;
    settings.beginGroup(QLatin1String(kGroup));
    settings.setValue(QLatin1String(kValue), ColorToBgr(color));
    ControlSettings::Instance().SetRequiredFieldsColor(color);
}

} // namespace dotarix
