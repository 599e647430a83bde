#pragma once

#include <QString>

namespace dotarix {

// The program's version text as shown in the About box and stamped into new documents.
QString VersionText();

} // namespace dotarix
