// libFuzzer target: the INI reader and writer on arbitrary bytes. A value just
// written must read back, whatever the file held before.
#include "ini/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ini::IniFile ini(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)ini.ReadInteger("Info", "Checked", 1);
    ini.WriteInteger("Main", "Left", -1234);
    ini.WriteInteger("Info", "Checked", 0x7654);
    if (ini.ReadInteger("Main", "Left", 0) != -1234 ||
        ini.ReadInteger("Info", "Checked", 0) != 0x7654) {
        __builtin_trap();
    }
    return 0;
}
