/*
 * Tests the hand-over between the encrypted settings file and the plain one the program reads and
 * writes while it runs, using real files in a fresh temporary folder for each test. Each test sets
 * up which of the two files exists, calls RestorePlainSettings before a simulated run and
 * StoreEncryptedSettings after it, and then checks the folder's entries and the bytes on disk.
 * Expected encrypted bytes come from Encrypted, which applies one transform to plain text. The
 * tests rely on that same transform both storing and restoring a file.
 */
#include "settings/SettingsFiles.h"
#include "settings/CryptFile.h"
#include "settings/SettingsDC.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <system_error>

namespace {

using namespace settings;
using testing_support::NoiseBytes;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

using Names = std::vector<std::string>;

// Two CRLF sections whose values 15, 25, 1, 110 and 220 are the ones the tests check after reading
// the file back.
const std::string kStoredSettings =
    "[Info]\r\nLeft=15\r\nTop=25\r\nChecked=1\r\n[Main]\r\nLeft=110\r\nTop=220\r\n";

std::string Encrypted(std::string plain) {
    // Transforms the local copy in place through a byte span over its buffer. The damaged-file
    // test expects restoring to give exactly this result for any bytes, so one call serves as both
    // encryption and decryption.
    Rc4Transform(DeriveKey(kPassPhrase),
                 std::span(reinterpret_cast<std::uint8_t*>(plain.data()), plain.size()));
    return plain;
}

class SettingsFilesTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Both paths lie in the test's own folder, so folder.Entries() shows exactly what the
    // functions under test left behind.
    SettingsPaths paths = PathsBeside(folder.path());

    // What the program does with the files while it runs: both windows read, then write.
    void RunProgram(InfoSettings& info, MainSettings& main) {
        // Each window reads before it writes, so a read sees the restored file and not the values
        // just written.
        ReadInfoSettings(paths.plain, info);
        WriteInfoSettings(paths.plain, info);
        ReadMainSettings(paths.plain, main);
        WriteMainSettings(paths.plain, main);
    }
};

TEST_F(SettingsFilesTest, PathsAreBesideTheExecutable) {
    EXPECT_EQ(paths.encrypted, folder.path() / "controlo.ini");
    EXPECT_EQ(paths.plain, folder.path() / "controlo.dat");
}

TEST_F(SettingsFilesTest, FirstRunCreatesPlainFileThenLeavesOnlyEncryptedOne) {
    // With neither file present, restore reports false and creates nothing.
    EXPECT_FALSE(RestorePlainSettings(paths));
    EXPECT_TRUE(folder.Entries().empty());

    // The nonzero starting values show that reading with no file resets the position to 0, 0 and
    // checked to false, which the write then stores.
    InfoSettings info{9, 9, true};
    MainSettings main{0, 0};
    RunProgram(info, main);
    EXPECT_FALSE(info.checked) << "first run shows the information dialog";
    const std::string plain = ReadBytes(paths.plain);
    EXPECT_EQ(plain, "[Info]\r\nLeft=0\r\nTop=0\r\nChecked=0\r\n[Main]\r\nLeft=0\r\nTop=0\r\n");

    // Store replaces the plain file with its encrypted form, so only controlo.ini remains.
    StoreEncryptedSettings(paths);
    EXPECT_EQ(folder.Entries(), Names{"controlo.ini"});
    EXPECT_EQ(ReadBytes(paths.encrypted), Encrypted(plain));
}

TEST_F(SettingsFilesTest, NormalRunRestoresThePlainFileAndDeletesTheEncryptedOne) {
    WriteBytes(paths.encrypted, Encrypted(kStoredSettings));
    EXPECT_TRUE(RestorePlainSettings(paths));
    EXPECT_EQ(folder.Entries(), Names{"controlo.dat"});
    EXPECT_EQ(ReadBytes(paths.plain), kStoredSettings);

    InfoSettings info;
    MainSettings main;
    RunProgram(info, main);
    EXPECT_EQ(info.left, 15);
    EXPECT_TRUE(info.checked);
    EXPECT_EQ(main.top, 220);

    StoreEncryptedSettings(paths);
    EXPECT_EQ(folder.Entries(), Names{"controlo.ini"});
    EXPECT_EQ(ReadBytes(paths.encrypted), Encrypted(kStoredSettings));
}

TEST_F(SettingsFilesTest, LeftOverPlainFileIsUsedWhenEncryptedOneIsMissing) {
    WriteBytes(paths.plain, kStoredSettings);
    // A plain file with no encrypted one gives false, but the file is kept unchanged and read as
    // usual.
    EXPECT_FALSE(RestorePlainSettings(paths)) << "the caller warns";
    EXPECT_EQ(ReadBytes(paths.plain), kStoredSettings);

    InfoSettings info;
    MainSettings main;
    RunProgram(info, main);
    EXPECT_EQ(info.left, 15);
    EXPECT_EQ(info.top, 25);
    EXPECT_TRUE(info.checked);
    EXPECT_EQ(main.left, 110);
}

TEST_F(SettingsFilesTest, BothPresentTheDecryptionReplacesThePlainFile) {
    // The stale plain file is longer than the decrypted text, so an exact match proves the file
    // was truncated rather than overwritten in place.
    WriteBytes(paths.plain, "[Main]\r\nLeft=1\r\nTop=1\r\n" + std::string(3000, 'z'));
    WriteBytes(paths.encrypted, Encrypted(kStoredSettings));
    EXPECT_TRUE(RestorePlainSettings(paths));
    EXPECT_EQ(folder.Entries(), Names{"controlo.dat"});
    EXPECT_EQ(ReadBytes(paths.plain), kStoredSettings);
}

// A damaged encrypted file decrypts to noise: every key reads as absent (the dialog is
// not shown), the keys written during the run are added, and the next run reads them.
TEST_F(SettingsFilesTest, DamagedEncryptedFileReadsAsAbsentKeysAndIsRepairedByWrites) {
    // A fixed seed makes the 200 noise bytes the same on every run.
    const std::string damaged = NoiseBytes(200, 42);
    WriteBytes(paths.encrypted, damaged);
    EXPECT_TRUE(RestorePlainSettings(paths));
    // Restoring does not check the content: the plain file is simply the transform of the noise.
    EXPECT_EQ(ReadBytes(paths.plain), Encrypted(damaged));

    // Starting from checked false makes the next check meaningful. An absent key turns it true
    // here, unlike the missing file in the first-run test, which gave false.
    InfoSettings info{0, 0, false};
    ReadInfoSettings(paths.plain, info);
    EXPECT_TRUE(info.checked);
    MainSettings main{0, 0};
    ReadMainSettings(paths.plain, main);
    EXPECT_EQ(main.left, 0);
    WriteInfoSettings(paths.plain, {3, 4, false});
    WriteMainSettings(paths.plain, {5, 6});
    StoreEncryptedSettings(paths);

    ASSERT_TRUE(RestorePlainSettings(paths));
    const std::string plain = ReadBytes(paths.plain);
    // The writes add their keys after the noise instead of rewriting it, so the first 200 bytes
    // survive the round trip.
    EXPECT_EQ(plain.substr(0, damaged.size()), Encrypted(damaged));
    InfoSettings again{};
    MainSettings mainAgain{};
    ReadInfoSettings(paths.plain, again);
    ReadMainSettings(paths.plain, mainAgain);
    EXPECT_EQ(again.left, 3);
    EXPECT_FALSE(again.checked);
    EXPECT_EQ(mainAgain.top, 6);
}

// A failed transformation must never delete the only copy of the settings.
TEST_F(SettingsFilesTest, FailuresKeepTheOnlyCopy) {
    // A directory at this path makes every read or replacement of controlo.ini fail.
    std::filesystem::create_directory(paths.encrypted); // exists but cannot be read
    WriteBytes(paths.plain, kStoredSettings);
    EXPECT_THROW(RestorePlainSettings(paths), std::system_error);
    EXPECT_EQ(ReadBytes(paths.plain), kStoredSettings);
    EXPECT_THROW(StoreEncryptedSettings(paths), std::system_error);
    EXPECT_EQ(ReadBytes(paths.plain), kStoredSettings);
    EXPECT_TRUE(std::filesystem::is_directory(paths.encrypted));

    std::filesystem::remove(paths.encrypted);
    std::filesystem::remove(paths.plain);
    WriteBytes(paths.encrypted, Encrypted(kStoredSettings));
    // Storing with no plain file throws and leaves the existing encrypted copy byte for byte.
    EXPECT_THROW(StoreEncryptedSettings(paths), std::system_error) << "no controlo.dat";
    EXPECT_EQ(folder.Entries(), Names{"controlo.ini"});
    EXPECT_EQ(ReadBytes(paths.encrypted), Encrypted(kStoredSettings));
}

} // namespace
