/*
 * Keeps one process-wide registry of form factories keyed by the lower-cased class name, so
 * registering, checking and creating all ignore letter case; registering a name again replaces the
 * earlier factory.
 */
#include "forms/FormClasses.h"

#include "forms/ReaderError.h"

#include <QHash>

namespace dotarix {

namespace {

QHash<QString, FormFactory>& Factories()
{
    static QHash<QString, FormFactory> factories;
    return factories;
}

} // namespace

void RegisterFormClass(const QString& className, FormFactory factory)
{
    Factories().insert(className.toLower(), std::move(factory));
}

bool IsFormClassRegistered(const QString& className)
{
    return Factories().contains(className.toLower());
}

TDotarixForm* CreateFormByName(const QString& className, QWidget* owner, double key, OpenMode mode)
{
    const auto it = Factories().constFind(className.toLower());
    if (it == Factories().constEnd())
        throw ReaderError::ClassNotFound(className);
    return it.value()(owner, key, mode);
}

} // namespace dotarix
