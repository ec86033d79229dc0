// libFuzzer entry: the reader must finish on any input within its limits.
#include "richtext/RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rtf::ReaderLimits limits;
    limits.maxOutputBytes = 1u << 16; // small, so the cap itself is exercised often
    limits.maxGroupDepth = 64;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const rtf::ReadResult result = rtf::ReadRtf(input, limits);
    // Closing the last paragraph may add a little past the cap, never more.
    if (result.html.size() > limits.maxOutputBytes + 4096)
        std::abort();
    return 0;
}
