#pragma once

#include "platform/Error.h"

namespace dotarix {

// Failures of the object stream and of the containers built on it; the texts are the ones
// the program has always reported for these conditions.
class ObjectStreamError : public Error {
public:
    using Error::Error;

    static ObjectStreamError InvalidPropertyValue();
    static ObjectStreamError PropertyDoesNotExist(const QString& name);
    static ObjectStreamError ReadError();
    static ObjectStreamError InvalidFormat();
};

} // namespace dotarix
