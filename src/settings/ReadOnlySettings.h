// A run that must leave the settings exactly as they are (the program's self-test). While a
// ReadOnlySettings lives, reading never creates controlo.dat, a missing controlo.dat is read
// from controlo.ini decrypted in memory, and every write of the settings store is skipped.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace settings {

class ReadOnlySettings {
public:
    ReadOnlySettings();
    ~ReadOnlySettings();
    ReadOnlySettings(const ReadOnlySettings&) = delete;
    ReadOnlySettings& operator=(const ReadOnlySettings&) = delete;
};

// True while a ReadOnlySettings lives (in any thread).
bool SettingsAreReadOnly();

// The plain content of an encrypted settings file, decrypted in memory; nullopt when it is
// missing. Throws std::system_error when it exists but cannot be read.
std::optional<std::string> DecryptInMemory(const std::filesystem::path& encrypted);

} // namespace settings
