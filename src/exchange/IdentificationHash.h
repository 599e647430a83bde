#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace dotarix {

// Non-reflected CRC-32 (polynomial 04C11DB7, initial and final value all ones), the
// checksum known as CRC-32/BZIP2.
std::uint32_t Crc32Bzip2(const QByteArray& bytes);

// Six characters identifying a final save, derived from the Windows-1250 bytes of the
// text. Used for PROJECT.HASH and PAYMENT_APPLICATION.HASH; the result must stay stable
// across versions because monitoring systems match exports by it.
QString IdentificationHash(const QString& text);

} // namespace dotarix
