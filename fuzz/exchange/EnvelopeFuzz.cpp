// Reading exchange envelopes from arbitrary bytes: every outcome is a text or an Error.

#include "platform/Error.h"
#include "store/EncryptDocumentDotarixSorel.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    dotarix::TEncryptDocumentDotarixSorel encryptor;
    encryptor.AddKey(QStringLiteral("Dotarix05"), QStringLiteral("Dotarix/KALU 1998"));
    try {
        const QString text
            = encryptor.DecryptEnvelope(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
        (void)text.size();
    } catch (const dotarix::Error&) {
    }
    return 0;
}
