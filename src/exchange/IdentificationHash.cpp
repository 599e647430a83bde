/*
 * Computes the six-character identification hash. The text is encoded as Windows-1250, checksummed
 * with a table-driven, most-significant-bit-first CRC-32 and byte-swapped, and the result is
 * spelled out six bits per character over a 64-character alphabet.
 */
#include "exchange/IdentificationHash.h"

#include "platform/Windows1250.h"

#include <array>

namespace dotarix {

namespace {

constexpr std::uint32_t kPolynomial = 0x04C11DB7u;

// Each entry is the remainder of byte i placed in the top eight bits after eight shift-and-xor
// steps, so the checksum handles a whole byte per lookup.
constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x80000000u) ? (value << 1) ^ kPolynomial : value << 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789#@";
static_assert(sizeof(kAlphabet) == 65);

std::uint32_t ByteSwap(std::uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

} // namespace

std::uint32_t Crc32Bzip2(const QByteArray& bytes)
{
    std::uint32_t r = 0xFFFFFFFFu;
    for (const char c : bytes)
        r = kCrcTable[((r >> 24) ^ static_cast<unsigned char>(c)) & 0xFF] ^ (r << 8);
    return ~r;
}

QString IdentificationHash(const QString& text)
{
    // The byte swap makes the first characters come from the checksum's most significant byte.
    const std::uint32_t v = ByteSwap(Crc32Bzip2(ToWindows1250(text)));
    QString result(6, Qt::Uninitialized);
    // Character i takes bits 6i to 6i+5; the sixth reads from bit 30, where only two bits remain,
    // so it is always one of A to D.
    for (int i = 0; i < 6; ++i)
        result[i] = QLatin1Char(kAlphabet[(v >> (6 * i)) & 63]);
    return result;
}

} // namespace dotarix
