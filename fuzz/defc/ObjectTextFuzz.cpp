// The object text form of window definitions, as a person writes it: a text that parses
// prints canonically and parses back to the same tree, and goes through the binary stream
// and back. Faults are ObjectTextError (an Error) and nothing else.

#include "defc/ObjectText.h"
#include "platform/Error.h"
#include "store/ObjectStreamReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const dotarix::ObjectNode root = dotarix::ParseObjectText(text, QStringLiteral("fuzz.form"));
        const QString printed = dotarix::PrintObjectText(root);
        if (dotarix::PrintObjectText(dotarix::ParseObjectText(printed)) != printed)
            __builtin_trap();
        const QByteArray binary = dotarix::ObjectTextToBinary(printed);
        if (dotarix::ObjectBinaryToText(binary) != printed)
            __builtin_trap();
    } catch (const dotarix::Error&) {
    }
    return 0;
}
