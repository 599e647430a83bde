#pragma once

#include <QString>

namespace dotarix::defc {

// Checks a help source: UTF-8 text, "#" comment lines, "[topic <number>] <title>" starting a
// topic whose text runs to the next topic. Before the first topic only comments and blank
// lines may stand; numbers are positive and unique; every topic has a title. Returns the
// text, which is what the installation carries; faults throw DefcError with the line.
QString CheckHelpSource(const QString& helpPath);

} // namespace dotarix::defc
