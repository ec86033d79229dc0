/*
 * Tests the INI-style settings file behind ReadMainSettings, ReadInfoSettings, WriteMainSettings
 * and WriteInfoSettings. A missing file is written at once with defaults. Values read as decimal
 * or 0x hex 32-bit integers, names match in any case, and the first section and first key win.
 * Checked is false only for a number other than 1. Writes keep foreign bytes and the existing
 * order, a write that changes nothing leaves the file untouched, and an unwritable path raises
 * WriteError with a fixed message. Every test works in its own TempFolder.
 */
#include "settings/SettingsDC.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <sys/stat.h>

namespace {

using namespace settings;
using testing_support::NoiseBytes;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// Each test gets a fresh folder; file is declared after folder so it can be built from it.
class SettingsDCTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::filesystem::path file = folder / "controlo.dat";
};

TEST_F(SettingsDCTest, MissingFileGivesOriginAndIsWrittenAtOnce) {
    // Starting values differ from the defaults, so the checks prove the read set them.
    InfoSettings info{5, 7, true};
    ReadInfoSettings(file, info);
    EXPECT_EQ(info.left, 0);
    EXPECT_EQ(info.top, 0);
    EXPECT_FALSE(info.checked);
    // The missing-file branch writes the section at once with those defaults and CRLF line ends.
    EXPECT_EQ(ReadBytes(file), "[Info]\r\nLeft=0\r\nTop=0\r\nChecked=0\r\n");

    // Removed so the Main read also takes the missing-file branch.
    std::filesystem::remove(file);
    MainSettings main{5, 7};
    ReadMainSettings(file, main);
    EXPECT_EQ(main.left, 0);
    EXPECT_EQ(main.top, 0);
    EXPECT_EQ(ReadBytes(file), "[Main]\r\nLeft=0\r\nTop=0\r\n");
}

// The first run: the information dialog creates the file, the main window finds no Main
// section and keeps its own position, later writes add and replace in written order.
TEST_F(SettingsDCTest, SectionsAndKeysKeepFirstWrittenOrderAndAreReplacedInPlace) {
    InfoSettings info;
    ReadInfoSettings(file, info);

    // The file exists but has no Main section, so the window keeps its own values and nothing is
    // written.
    MainSettings main{33, 44};
    ReadMainSettings(file, main);
    EXPECT_EQ(main.left, 33);
    EXPECT_EQ(main.top, 44);
    EXPECT_EQ(ReadBytes(file), "[Info]\r\nLeft=0\r\nTop=0\r\nChecked=0\r\n");

    WriteMainSettings(file, {10, 20});
    WriteInfoSettings(file, {-5, 300, true});
    WriteMainSettings(file, {11, -21});
    // Info stays first because it was written first; the second Main write replaces the first in
    // place instead of adding a section.
    EXPECT_EQ(ReadBytes(file), "[Info]\r\nLeft=-5\r\nTop=300\r\nChecked=1\r\n"
                               "[Main]\r\nLeft=11\r\nTop=-21\r\n");
    // Only the target exists: the writes leave no temporary file.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"controlo.dat"});

    MainSettings readMain;
    ReadMainSettings(file, readMain);
    InfoSettings readInfo;
    ReadInfoSettings(file, readInfo);
    EXPECT_EQ(readMain.left, 11);
    EXPECT_EQ(readMain.top, -21);
    EXPECT_EQ(readInfo.left, -5);
    EXPECT_EQ(readInfo.top, 300);
    EXPECT_TRUE(readInfo.checked);
}

struct PositionCase {
    const char* name;
    std::string content;
    int left;
    int top;
};

// Prints only the case name, to keep failure output short.
void PrintTo(const PositionCase& c, std::ostream* out) {
    *out << c.name;
}

// Keys that are absent or unreadable leave the window where it is: (-1, -2) here.
const PositionCase kPositionCases[] = {
    {"decimal", "[Main]\r\nLeft=120\r\nTop=45\r\n", 120, 45},
    {"hex", "[Main]\r\nLeft=0x10\r\nTop=0X1f\r\n", 16, 31},
    {"hex_full_32_bits", "[Main]\r\nLeft=0xFFFFFFFF\r\nTop=0x7fffffff\r\n", -1, INT_MAX},
    {"hex_prefix_alone", "[Main]\r\nLeft=0x\r\nTop=0X\r\n", -1, -2},
    {"hex_bad_digit", "[Main]\r\nLeft=0x1G\r\nTop=0x100000000\r\n", -1, -2},
    {"signs", "[Main]\r\nLeft=-12\r\nTop=+7\r\n", -12, 7},
    {"blanks_around", "[Main]\r\n Left = 42 \r\nTop=\t9\t\r\n", 42, 9},
    {"int_range", "[Main]\r\nLeft=-2147483648\r\nTop=2147483648\r\n", INT_MIN, -2},
    {"words_and_empty", "[Main]\r\nLeft=yes\r\nTop=\r\n", -1, -2},
    {"blank_inside", "[Main]\r\nLeft=1 2\r\nTop=3.5\r\n", -1, -2},
    {"names_any_case", "[mAIN]\r\nleft=3\r\nTOP=4\r\n", 3, 4},
    {"lf_line_ends", "[Main]\nLeft=5\nTop=6\n", 5, 6},
    {"no_final_line_end", "[Main]\r\nLeft=5\r\nTop=6", 5, 6},
    {"keys_of_another_section", "[Info]\r\nLeft=9\r\nTop=9\r\n[Main]\r\n", -1, -2},
    {"first_of_two_sections", "[Main]\r\nLeft=1\r\n[Main]\r\nTop=2\r\n", 1, -2},
    {"first_of_two_keys", "[Main]\r\nLeft=1\r\nLeft=2\r\nTop=3\r\n", 1, 3},
    {"empty_file", "", -1, -2},
    {"binary_noise", NoiseBytes(400, 7), -1, -2},
};

class MainPositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(MainPositionTest, ReadsStoredPositionOrKeepsCurrent) {
    TempFolder folder;
    const auto file = folder / "controlo.dat";
    WriteBytes(file, GetParam().content);
    // -1 and -2 stand for the current position, so a key that was left alone gives them back.
    // 0xFFFFFFFF reads as -1 by wrapping to 32 bits, while 2147483648 and 0x100000000 overflow int
    // and are ignored.
    MainSettings main{-1, -2};
    ReadMainSettings(file, main);
    EXPECT_EQ(main.left, GetParam().left);
    EXPECT_EQ(main.top, GetParam().top);
    EXPECT_EQ(ReadBytes(file), GetParam().content) << "a read must not change the file";
}

// Case names become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, MainPositionTest, ::testing::ValuesIn(kPositionCases),
                         [](const auto& param) { return std::string(param.param.name); });

struct CheckedCase {
    const char* name;
    std::string content;
    bool checked;
};

void PrintTo(const CheckedCase& c, std::ostream* out) {
    *out << c.name;
}

// Checked is true when the value reads as 1 (also 0x1 or 01) or cannot be read at all (yes, empty,
// absent, noise). Any other number, such as 0, 2 or -1, gives false.
const CheckedCase kCheckedCases[] = {
    {"one", "[Info]\r\nChecked=1\r\n", true},
    {"zero", "[Info]\r\nChecked=0\r\n", false},
    {"two", "[Info]\r\nChecked=2\r\n", false},
    {"minus_one", "[Info]\r\nChecked=-1\r\n", false},
    {"hex_one", "[Info]\r\nChecked=0x1\r\n", true},
    {"leading_zero", "[Info]\r\nChecked=01\r\n", true},
    {"word_yes", "[Info]\r\nChecked=yes\r\n", true},
    {"empty_value", "[Info]\r\nChecked=\r\n", true},
    {"key_absent", "[Info]\r\nLeft=3\r\n", true},
    {"section_absent", "[Main]\r\nLeft=3\r\nTop=4\r\n", true},
    {"binary_noise", NoiseBytes(400, 11), true},
};

class InfoCheckedTest : public ::testing::TestWithParam<CheckedCase> {};

TEST_P(InfoCheckedTest, TicksOnlyOnExactlyOneWithOneAsDefault) {
    TempFolder folder;
    const auto file = folder / "controlo.dat";
    WriteBytes(file, GetParam().content);
    // Starting from the opposite of the expected value makes a read that sets nothing fail.
    InfoSettings info{-1, -2, !GetParam().checked};
    ReadInfoSettings(file, info);
    EXPECT_EQ(info.checked, GetParam().checked);
}

INSTANTIATE_TEST_SUITE_P(Table, InfoCheckedTest, ::testing::ValuesIn(kCheckedCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Whatever else the file holds survives a write byte for byte.
TEST_F(SettingsDCTest, WritesKeepForeignContent) {
    struct Case {
        std::string before;
        std::string after;
    };
    // Shows that existing keys are replaced in place and a missing Top is added at the end of its
    // own section, before the blank line. A LF file stays LF, and a last line with no line end
    // gets CRLF before the new keys. Unknown lines stay, and a section name keeps its case while
    // the key is rewritten as Left.
    const Case cases[] = {
        {"[Other]\r\nx=1\r\n; note\r\n[Main]\r\nLeft=1\r\nExtra=5\r\n\r\n[Info]\r\nTop=3\r\n",
         "[Other]\r\nx=1\r\n; note\r\n[Main]\r\nLeft=7\r\nExtra=5\r\nTop=8\r\n\r\n[Info]\r\n"
         "Top=3\r\n"},
        {"[Main]\nLeft=1\nTop=2\n", "[Main]\nLeft=7\nTop=8\n"},
        {"[Main]", "[Main]\r\nLeft=7\r\nTop=8\r\n"},
        {"junk line", "junk line\r\n[Main]\r\nLeft=7\r\nTop=8\r\n"},
        {"[main]\r\nLEFT=1\r\n", "[main]\r\nLeft=7\r\nTop=8\r\n"},
    };
    for (const auto& c : cases) {
        // The same file is rewritten for each case, so each starts from its own bytes.
        WriteBytes(file, c.before);
        WriteMainSettings(file, {7, 8});
        EXPECT_EQ(ReadBytes(file), c.after) << c.before;
    }
}

// A damaged file reads as all keys absent; the keys written later are added after its
// bytes, and read back.
TEST_F(SettingsDCTest, BinaryNoiseIsKeptAndKeysAreAddedAfterIt) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        // Noise of 136 to 296 bytes, one seed each, so the write path sees different damage.
        const std::string noise = NoiseBytes(96 + 40 * seed, seed);
        WriteBytes(file, noise);

        InfoSettings info{12, 34, false};
        ReadInfoSettings(file, info);
        EXPECT_EQ(info.left, 12);
        EXPECT_EQ(info.top, 34);
        EXPECT_TRUE(info.checked) << "no Checked key: the dialog is not shown";

        WriteInfoSettings(file, {50, 60, false});
        WriteMainSettings(file, {70, 80});
        const std::string after = ReadBytes(file);
        // ASSERT ends the test here, since the later reads would mean nothing if the noise were
        // lost.
        ASSERT_EQ(after.substr(0, noise.size()), noise) << seed;

        InfoSettings readInfo{};
        MainSettings readMain{};
        ReadInfoSettings(file, readInfo);
        ReadMainSettings(file, readMain);
        EXPECT_EQ(readInfo.left, 50);
        EXPECT_EQ(readInfo.top, 60);
        EXPECT_FALSE(readInfo.checked);
        EXPECT_EQ(readMain.left, 70);
        EXPECT_EQ(readMain.top, 80);
    }
}

// The information dialog is destroyed at every start; with nothing changed the file is left
// as it is (no rewrite, no wait for the disk), and any change still replaces it.
TEST_F(SettingsDCTest, WriteThatChangesNothingLeavesTheFileAlone) {
    const std::string stored = "[Main]\r\nLeft=30\r\nTop=40\r\n[Info]\r\nLeft=5\r\nTop=6\r\n"
                               "Checked=1\r\n";
    WriteBytes(file, stored);
    // The inode number tells whether the file was replaced by a new one or left in place.
    const auto inode = [this] {
        struct stat info {};
        EXPECT_EQ(::stat(file.c_str(), &info), 0);
        return info.st_ino;
    };
    const auto before = inode();
    // Same values as stored: neither write may replace the file.
    WriteInfoSettings(file, {5, 6, true});
    WriteMainSettings(file, {30, 40});
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(ReadBytes(file), stored);

    // Changing only Checked must replace the file and rewrite just that value.
    WriteInfoSettings(file, {5, 6, false});
    EXPECT_NE(inode(), before);
    EXPECT_EQ(ReadBytes(file), "[Main]\r\nLeft=30\r\nTop=40\r\n[Info]\r\nLeft=5\r\nTop=6\r\n"
                               "Checked=0\r\n");
}

TEST_F(SettingsDCTest, UnwritableFileRaisesUnableToWrite) {
    WriteBytes(folder / "plainfile", "x");
    // Two paths that can't be written: one under a plain file, one that is a folder.
    const auto underFile = folder / "plainfile" / "controlo.dat";
    const auto isFolder = folder / "folder.dat";
    std::filesystem::create_directory(isFolder);

    for (const auto& target : {underFile, isFolder}) {
        // The message names the full target path.
        const std::string expected = "Unable to write to " + target.string();
        try {
            WriteMainSettings(target, {1, 2});
            // Reached only when no exception was thrown.
            ADD_FAILURE() << "no error for " << target;
        } catch (const WriteError& error) {
            EXPECT_EQ(error.what(), expected);
        }
        try {
            WriteInfoSettings(target, {1, 2, true});
            ADD_FAILURE() << "no error for " << target;
        } catch (const WriteError& error) {
            EXPECT_EQ(error.what(), expected);
        }
    }
    // The missing-file branch of a read writes at once, and fails the same way.
    MainSettings main;
    // underFile doesn't exist, so both reads take the missing-file branch.
    EXPECT_THROW(ReadMainSettings(underFile, main), WriteError);
    InfoSettings info;
    EXPECT_THROW(ReadInfoSettings(underFile, info), WriteError);
    // The failed writes and reads created nothing and left no temporary file.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"folder.dat", "plainfile"}));
}

} // namespace
