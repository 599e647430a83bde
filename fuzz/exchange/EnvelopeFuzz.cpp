// Reading exchange envelopes and carrier files from arbitrary bytes: every outcome is a
// text or an Error.

#include "exchange/EncryptDocumentDotarixSorel.h"
#include "exchange/EnvelopeCarrier.h"
#include "platform/Error.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    dotarix::TEncryptDocumentDotarixSorel encryptor;
    encryptor.AddKey(QStringLiteral("Dotarix05"), QStringLiteral("Dotarix/KALU 1998"));
    try {
        const QString text = encryptor.DecryptEnvelope(bytes);
        (void)text.size();
    } catch (const dotarix::Error&) {
    }
    try {
        const QString text = dotarix::CarrierText(bytes);
        if (dotarix::HasCarrierStructure(text))
            (void)dotarix::ReadCarrierValues(text);
    } catch (const dotarix::Error&) {
    }
    return 0;
}
