/*
 * Builds ReaderError values with fixed message texts, inserting the given class, component or
 * definition name through arg, and returns them by value for the caller to throw.
 */
#include "forms/ReaderError.h"

namespace dotarix {

ReaderError ReaderError::ClassNotFound(const QString& className)
{
    return ReaderError(QStringLiteral("Class %1 not found").arg(className));
}

ReaderError ReaderError::InvalidPropertyValue()
{
    return ReaderError(QStringLiteral("Invalid property value"));
}

ReaderError ReaderError::DuplicateName(const QString& name)
{
    return ReaderError(QStringLiteral("A component named %1 already exists").arg(name));
}

ReaderError ReaderError::AncestorNotFound(const QString& name)
{
    return ReaderError(QStringLiteral("Ancestor for '%1' not found").arg(name));
}

ReaderError ReaderError::PropertyDoesNotExist(const QString& name)
{
    return ReaderError(QStringLiteral("Property %1 does not exist").arg(name));
}

ReaderError ReaderError::DefinitionNotFound(const QString& definitionName)
{
    // This message alone is in Czech, unlike the other texts.
    return ReaderError(QStringLiteral("Definice okna %1 nebyla nalezena.").arg(definitionName));
}

} // namespace dotarix
