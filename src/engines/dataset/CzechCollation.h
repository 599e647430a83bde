#pragma once

#include <QCollator>

namespace dotarix {

// The order a person expects for names: Czech rules (ch after h, accents secondary to the
// letters), whatever the locale of the machine or the process.
QCollator CzechCollator(Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);

} // namespace dotarix
