#pragma once

#include <QString>

namespace dotarix {

// The separators of the current locale's short date and time formats ("." and ":" when the
// format has none), as the date and mask edits type and split them.
QString DateSeparator();
QString TimeSeparator();

} // namespace dotarix
