#pragma once

#include <QColor>

namespace dotarix {

// The background of required controls, kept in the user's settings ("Settings" group,
// integer "RequiredFieldsColor" in blue-green-red order).

// The stored colour, or pale yellow ($C1FFFF) on displays of more than 8 bits per pixel and
// yellow ($FFFF) otherwise; the value is written back when it was missing. The colour is
// made the process-wide one.
QColor LoadRequiredFieldsColor();
// Stores the colour and repaints the required controls of every open form at once.
void ChangeRequiredFieldsColor(const QColor& color);

int ColorToBgr(const QColor& color);
QColor ColorFromBgr(int bgr);

} // namespace dotarix
