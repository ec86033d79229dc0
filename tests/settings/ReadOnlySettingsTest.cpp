// A read-only run (the self-test) reads the settings wherever they are and changes no file.
#include "settings/ReadOnlySettings.h"
#include "settings/CryptFile.h"
#include "settings/SettingsDC.h"
#include "settings/SettingsFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace settings;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// Both sections hold values unlike the starting ones used below (3,4 and 1,2,false), so a real
// read is visible.
const std::string kPlain =
    "[Main]\r\nLeft=40\r\nTop=50\r\n[Info]\r\nLeft=7\r\nTop=8\r\nChecked=1\r\n";

struct Case {
    const char* name;
    bool plain;     // controlo.dat present (a program that did not end)
    bool encrypted; // controlo.ini present (between runs)
    int mainLeft;   // what the reads give
    bool checked;
};

TEST(ReadOnlySettings, ReadsWhereTheSettingsAreAndWritesNothing) {
    const Case cases[] = {
        {"between runs: controlo.ini only", false, true, 40, true},
        {"during a run: controlo.dat", true, false, 40, true},
        {"no settings at all", false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const SettingsPaths paths = PathsBeside(folder.path());
        // For the encrypted case the plain file is written, encrypted, then removed, leaving only
        // controlo.ini.
        if (c.plain || c.encrypted) {
            WriteBytes(paths.plain, kPlain);
        }
        if (c.encrypted) {
            CryptFile(paths.plain, paths.encrypted, kPassPhrase, true);
            std::filesystem::remove(paths.plain);
        }
        // Taken before the read-only scope so that any change made inside it shows up afterwards.
        const std::vector<std::string> before = folder.Entries();
        const std::string encryptedBytes = c.encrypted ? ReadBytes(paths.encrypted) : "";
        {
            // While readOnly lives, the reads still see the stored values, but no write, restore
            // or store may touch the disk.
            const ReadOnlySettings readOnly;
            // Restoring reports true only when an encrypted file exists.
            EXPECT_EQ(RestorePlainSettings(paths), c.encrypted);
            MainSettings main{3, 4};
            ReadMainSettings(paths.plain, main);
            EXPECT_EQ(main.left, c.mainLeft);
            InfoSettings info{1, 2, false};
            ReadInfoSettings(paths.plain, info);
            EXPECT_EQ(info.checked, c.checked);
            // Writing 99 would show up in the file unless suppressed.
            WriteMainSettings(paths.plain, {99, 99});
            WriteInfoSettings(paths.plain, {99, 99, false});
            StoreEncryptedSettings(paths);
        }
        // This also proves that no controlo.dat was made, not even by a read of a missing file,
        // which otherwise writes at once.
        EXPECT_EQ(folder.Entries(), before);
        if (c.plain) {
            EXPECT_EQ(ReadBytes(paths.plain), kPlain);
        }
        if (c.encrypted) {
            EXPECT_EQ(ReadBytes(paths.encrypted), encryptedBytes);
        }
    }
    // Outside the scope the store writes again.
    TempFolder folder;
    MainSettings main{};
    // Without ReadOnlySettings a read of a missing file creates it, which shows the suppression
    // ended with the scope.
    ReadMainSettings(PathsBeside(folder.path()).plain, main);
    EXPECT_TRUE(std::filesystem::exists(PathsBeside(folder.path()).plain));
}

} // namespace
