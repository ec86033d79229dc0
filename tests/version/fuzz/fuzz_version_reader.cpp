// libFuzzer target: the version reader on arbitrary file content (PE, ELF or anything).
#include "version/VersionRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string ScratchFile() {
    return "/tmp/fuzz-version-reader-" + std::to_string(::getpid()) + ".bin";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = ScratchFile();
    std::remove(file.c_str()); // a fresh file: rewriting in place may flush to disk
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const version::tfvi found = version::ReadFileVersion(file);
    (void)found;
    return 0;
}
