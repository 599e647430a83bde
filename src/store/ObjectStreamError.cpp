/*
 * Builds the fixed error texts of the object stream; PropertyDoesNotExist puts the property name
 * into its text with QString::arg, and each factory returns a new ObjectStreamError by value.
 */
#include "store/ObjectStreamError.h"

namespace dotarix {

ObjectStreamError ObjectStreamError::InvalidPropertyValue()
{
    return ObjectStreamError(QStringLiteral("Invalid property value"));
}

ObjectStreamError ObjectStreamError::PropertyDoesNotExist(const QString& name)
{
    return ObjectStreamError(QStringLiteral("Property %1 does not exist").arg(name));
}

ObjectStreamError ObjectStreamError::ReadError()
{
    return ObjectStreamError(QStringLiteral("Stream read error"));
}

ObjectStreamError ObjectStreamError::InvalidFormat()
{
    return ObjectStreamError(QStringLiteral("Invalid stream format"));
}

} // namespace dotarix
