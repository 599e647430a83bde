// The TrueType name reader over arbitrary bytes; the read must stay inside the buffer.
#include "print/TtfInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that a read one byte past the end is caught.
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
    if (size > 0)
        std::memcpy(bytes.get(), data, size);
    dotarix::TNaxTtfInfo info;
    info.includeCopyright = info.includeVersion = info.includePostScriptName = info.includeTrademarkInfo
        = (size % 2) == 1;
    info.ReadFromMemory(bytes.get(), static_cast<qsizetype>(size));
    return 0;
}
