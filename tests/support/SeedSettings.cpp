// Puts an encrypted controlo.ini into a folder, as a second run finds it: the window's position
// (0, 0 unless given) and the information dialog switched off, so the program starts without
// any box.
// Usage: seed-settings FOLDER [LEFT TOP]
#include "settings/SettingsDC.h"
#include "settings/SettingsFiles.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char* argv[]) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER [LEFT TOP]\n", argv[0]);
        return 2;
    }
    try {
        settings::MainSettings position{0, 0};
        if (argc == 4)
            position = {std::stoi(argv[2]), std::stoi(argv[3])};
        const settings::SettingsPaths paths = settings::PathsBeside(argv[1]);
        settings::WriteMainSettings(paths.plain, position);
        settings::WriteInfoSettings(paths.plain, {0, 0, true});
        settings::StoreEncryptedSettings(paths);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
