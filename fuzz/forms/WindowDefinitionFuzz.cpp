// Window definitions as an installation carries them (a binary object stream a person may
// replace or edit): the stream is read into its object tree and the tree built into a form,
// components, properties, events and references included. A definition that cannot be
// built is refused with an Error and leaves no half-built form behind.

#include "forms/DotarixForm.h"
#include "platform/Error.h"
#include "store/ObjectStreamReader.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_window_definition";
    static char* argv[] = { name, nullptr };
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    (void)app;

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const dotarix::ObjectNode root = dotarix::ObjectStreamReader::ReadObject(bytes);
        auto form = std::make_unique<dotarix::TDotarixForm>();
        form->ReadDefinition(root);
    } catch (const dotarix::Error&) {
    }
    return 0;
}
