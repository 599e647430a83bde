#pragma once

#include <QString>

namespace dotarix {

struct ExportSource;

// The registration code of the project in monitoring exports, e.g. 12/1.2.17.5/123:
// programme number / last digit of the priority . of the measure . last two digits of
// the grant schema ("00" without one) . last digit of the call / PROJECT.PROJECT_CODE.
// Read from the source's document and code lists; a missing code-list row contributes
// nothing, a Null PROJECT_CODE makes the whole code empty.
QString ProjectCode(const ExportSource& source);

} // namespace dotarix
