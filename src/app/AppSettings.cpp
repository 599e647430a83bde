/*
 * Reads and writes the page-control switch through a fresh QSettings for each call, inside the
 * "Settings" group, so the store is whichever one the application's organisation and application
 * names select.
 */
#include "app/AppSettings.h"

#include <QSettings>

namespace dotarix {

namespace {

QVariant Read(const char* name, const QVariant& fallback)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    return settings.value(QLatin1String(name), fallback);
}

void Write(const char* name, const QVariant& value)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QLatin1String(name), value);
}

} // namespace

bool AppSettings::MultiLinePageControl()
{
    // A missing value reads as true, that is tabs in several rows.
    return Read("MultiLinePageControl", true).toBool();
}

void AppSettings::SetMultiLinePageControl(bool on)
{
    Write("MultiLinePageControl", on);
}

} // namespace dotarix
