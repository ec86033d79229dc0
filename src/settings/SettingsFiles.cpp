#include "settings/SettingsFiles.h"

#include "settings/CryptFile.h"
#include "settings/ReadOnlySettings.h"

#include <system_error>

namespace settings {
namespace {

// The result of deleting either file is of no consequence to the caller.
void RemoveQuietly(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

} // namespace

SettingsPaths PathsBeside(const std::filesystem::path& executableFolder) {
    return {executableFolder / "controlo.ini", executableFolder / "controlo.dat"};
}

bool RestorePlainSettings(const SettingsPaths& paths) {
    std::error_code ignored;
    if (!std::filesystem::exists(paths.encrypted, ignored)) {
        return false;
    }
    if (SettingsAreReadOnly()) {
        return true; // read in memory when asked for
    }
    CryptFile(paths.encrypted, paths.plain, kPassPhrase, false, placing::Flush::later);
    RemoveQuietly(paths.encrypted);
    return true;
}

void StoreEncryptedSettings(const SettingsPaths& paths) {
    if (SettingsAreReadOnly()) {
        return;
    }
    CryptFile(paths.plain, paths.encrypted, kPassPhrase, true);
    RemoveQuietly(paths.plain);
}

} // namespace settings
