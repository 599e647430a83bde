#pragma once

#include "platform/Error.h"

namespace dotarix {

// Every failure of the dataset engine: unknown fields, values that do not convert,
// operations in the wrong state, malformed filters and damaged data packets.
class DatasetError : public Error {
public:
    using Error::Error;
};

} // namespace dotarix
