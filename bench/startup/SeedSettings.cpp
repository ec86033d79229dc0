// Puts an encrypted controlo.ini into a folder, as a second run finds it: a window position
// and the information dialog switched off, so the program starts without any box.
// Usage: startup_seed_settings FOLDER
#include "settings/SettingsDC.h"
#include "settings/SettingsFiles.h"

#include <cstdio>
#include <exception>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    try {
        const settings::SettingsPaths paths = settings::PathsBeside(argv[1]);
        settings::WriteMainSettings(paths.plain, {0, 0});
        settings::WriteInfoSettings(paths.plain, {0, 0, true});
        settings::StoreEncryptedSettings(paths);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
