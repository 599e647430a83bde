#pragma once

#include <QtGlobal>

namespace dotarix {

// The 10-byte extended float of the object stream (64-bit mantissa with explicit integer
// bit, 15-bit exponent biased by 16383, sign), converted without going through double.
long double ExtendedFromBytes(const uchar bytes[10]);
void ExtendedToBytes(long double value, uchar bytes[10]);

} // namespace dotarix
