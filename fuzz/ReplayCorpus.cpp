// Runs a fuzz target's function over every file below the folders (or the files) given on
// the command line, as the ordinary build's regression test of the target. A crash, a
// sanitizer trap or an escaped exception fails the run; the name of the file being read is
// printed first so the failing input is known.
//
// The address space of the run is limited to kAddressSpaceLimit: a reader that allocates the
// size an input declares rather than what the input holds (a 4 GiB entry in a 60-byte file)
// fails with an allocation error here instead of passing on a machine with memory to spare.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr rlim_t kAddressSpaceLimit = rlim_t(1) << 30;

std::vector<std::filesystem::path> InputsBelow(const std::filesystem::path& root)
{
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_regular_file(root))
        inputs.push_back(root);
    else if (std::filesystem::is_directory(root))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

} // namespace

int main(int argc, char** argv)
{
    const rlimit limit { kAddressSpaceLimit, kAddressSpaceLimit };
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        std::perror("setrlimit");

    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const auto below = InputsBelow(argv[i]);
        inputs.insert(inputs.end(), below.begin(), below.end());
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "no corpus files found\n");
        return 1;
    }
    for (const auto& input : inputs) {
        std::fprintf(stderr, "%s\n", input.string().c_str());
        std::ifstream file(input, std::ios::binary);
        const std::vector<char> bytes(
            (std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        try {
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "escaped exception: %s\n", error.what());
            return 1;
        } catch (...) {
            std::fprintf(stderr, "escaped exception\n");
            return 1;
        }
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
