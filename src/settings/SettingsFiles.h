// The two forms of the settings file beside the executable: controlo.ini (encrypted,
// between runs) and controlo.dat (plain, while the program runs).
#pragma once

#include <filesystem>

namespace settings {

struct SettingsPaths {
    std::filesystem::path encrypted; // <folder>/controlo.ini
    std::filesystem::path plain;     // <folder>/controlo.dat
};

SettingsPaths PathsBeside(const std::filesystem::path& executableFolder);

// Start-up: when controlo.ini exists, decrypts it into controlo.dat (replacing it) and
// deletes controlo.ini; returns false when there was no controlo.ini (the caller warns).
// Throws std::system_error when controlo.ini exists but cannot be decrypted into
// controlo.dat; both files are then left as they were. controlo.dat is renamed into place
// complete but not yet flushed to disk: the program flushes it (SyncToDisk) once its window
// is up, so the start does not wait for the disk.
bool RestorePlainSettings(const SettingsPaths& paths);

// Shutdown: encrypts controlo.dat into controlo.ini (replacing it) and deletes controlo.dat.
// Throws std::system_error when that fails; controlo.dat is then kept.
void StoreEncryptedSettings(const SettingsPaths& paths);

} // namespace settings
