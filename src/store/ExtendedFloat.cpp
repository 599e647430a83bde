/*
 * Converts between the 10-byte extended float and long double, taking the mantissa and exponent
 * apart with integer arithmetic and ldexp.
 */
#include "store/ExtendedFloat.h"

#include <QtEndian>

#include <cmath>
#include <limits>

namespace dotarix {

namespace {
constexpr int kBias = 16383;
constexpr int kMaxExponent = 0x7FFF;
} // namespace

long double ExtendedFromBytes(const uchar bytes[10])
{
    const quint64 mantissa = qFromLittleEndian<quint64>(bytes);
    const quint16 signAndExponent = qFromLittleEndian<quint16>(bytes + 8);
    const bool negative = signAndExponent & 0x8000;
    const int exponent = signAndExponent & 0x7FFF;
    long double value;
    // At the top exponent, the value is infinity when the mantissa is zero apart from its integer
    // bit, which the shift drops; otherwise it is NaN.
    if (exponent == kMaxExponent) {
        value = (mantissa << 1) == 0 ? std::numeric_limits<long double>::infinity()
                                     : std::numeric_limits<long double>::quiet_NaN();
    } else {
        // Denormals use the exponent of the smallest normal number.
        const int unbiased = (exponent == 0 ? 1 : exponent) - kBias - 63;
        // The binary point sits after bit 63 of the mantissa. For example, 1.0 is stored as
        // mantissa 2^63 with exponent 16383, giving 2^63 × 2^(16383 − 16383 − 63) = 1.
        value = std::ldexp(static_cast<long double>(mantissa), unbiased);
    }
    return negative ? -value : value;
}

void ExtendedToBytes(long double value, uchar bytes[10])
{
    quint16 signAndExponent = std::signbit(value) ? 0x8000 : 0;
    // Zero falls through every branch and is written as all-zero bits apart from the sign, so −0
    // keeps its sign.
    quint64 mantissa = 0;
    if (std::isnan(value)) {
        signAndExponent |= kMaxExponent;
        mantissa = 0xC000000000000000ULL;
    } else if (std::isinf(value)) {
        signAndExponent |= kMaxExponent;
        mantissa = 0x8000000000000000ULL;
    } else if (value != 0) {
        int exponent2 = 0;
        const long double fraction = std::frexp(std::fabs(value), &exponent2); // [0.5, 1)
        // frexp places the leading bit one position lower than the format does, hence the −1. For
        // 1.0, frexp gives 0.5 and 1, so biased is 16383 and the mantissa 0.5 × 2^64 = 2^63 sets
        // the integer bit.
        int biased = exponent2 - 1 + kBias;
        // A value too large for the format is written as infinity with the value's sign.
        if (biased >= kMaxExponent) {
            signAndExponent |= kMaxExponent;
            mantissa = 0x8000000000000000ULL;
        } else if (biased <= 0) {
            // Below the smallest normal number, the value is scaled by 2^(16382 + 63). This
            // matches how ExtendedFromBytes reads exponent 0 as 1.
            mantissa = static_cast<quint64>(std::ldexp(std::fabs(value), kBias - 1 + 63));
            biased = 0;
        } else {
            mantissa = static_cast<quint64>(std::ldexp(fraction, 64));
        }
        signAndExponent |= static_cast<quint16>(biased);
    }
    qToLittleEndian(mantissa, bytes);
    qToLittleEndian(signAndExponent, bytes + 8);
}

} // namespace dotarix
