// LZ ("SZDD") expansion with files written by a small encoder of the test's own.
#include "selfupdate/apply/LzFile.h"
#include "support/ArchiveFiles.h"
#include "support/ArchiveWriters.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;
using selfupdate::apply::ExpandOrCopy;
using selfupdate::apply::LzExpandedName;
using selfupdate::apply::LzResult;
using testing_support::SzddCompress;

// Each row gives a compressed name, the character stored in its header and the expected name. Only
// a trailing underscore is replaced. The rows show the stored character lowercased when the name
// has no uppercase letter ("setup.ex_" gives "setup.exe") and kept otherwise ("Setup.ex_" gives
// "Setup.exE"). A stored '\0' simply drops the underscore.
TEST(LzExpandedNameTest, TrailingUnderscoreTakesTheStoredCharacter) {
    const struct {
        const char* name;
        char stored;
        const char* expected;
    } cases[] = {
        {"SETUP.EX_", 'E', "SETUP.EXE"}, {"setup.ex_", 'E', "setup.exe"},
        {"Setup.ex_", 'E', "Setup.exE"}, {"data.tx_", 't', "data.txt"},
        {"README._", '\0', "README"},    {"notes.tx_", '\0', "notes.tx"},
        {"plain.txt", 'x', "plain.txt"}, {"tessalune", '\0', "tessalune"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LzExpandedName(QString::fromLatin1(c.name), c.stored),
                  QString::fromLatin1(c.expected))
            << c.name;
}

TEST(LzFileTest, ExpandsUnderTheStoredNameAndLeavesTheSource) {
    TempFolder folder;
    // Repeats give the encoder matches, overlapping ones included.
    const std::string text = std::string(100, 'z') + "abcabcabcabc-" +
                             testing_support::NoiseBytes(20000, 5) + "abcabcabcabc" +
                             std::string(3000, '\0');
    // The stored character 't' turns notes.tx_ into notes.txt.
    const std::string packed = SzddCompress(text, 't');
    // A smaller output shows that the encoder actually found matches instead of only writing
    // literals.
    ASSERT_LT(packed.size(), text.size());
    WriteBytes(folder / "notes.tx_", packed);
    // The folder out does not exist yet.
    const LzResult result = ExpandOrCopy(Q(folder / "notes.tx_"), Q(folder / "out"));
    // The destination folder must exist: the engine and the updater always give one.
    EXPECT_EQ(result.kind, LzResult::Failed);
    std::filesystem::create_directories(folder / "out");
    const LzResult expanded = ExpandOrCopy(Q(folder / "notes.tx_"), Q(folder / "out"));
    ASSERT_EQ(expanded.kind, LzResult::Expanded);
    // The output name follows the LzExpandedName rule for the stored character.
    EXPECT_EQ(expanded.outputPath, Q(folder / "out" / "notes.txt"));
    EXPECT_EQ(ReadBytes(folder / "out" / "notes.txt"), text);
    // When the destination differs, the compressed source is left untouched.
    EXPECT_EQ(ReadBytes(folder / "notes.tx_"), packed);
}

TEST(LzFileTest, ExpandingInPlaceReplacesTheCompressedFileAndKeepsItsMode) {
    TempFolder folder;
    // "tool" has no trailing underscore and stores '\0', so the expanded name equals the source
    // and expansion overwrites it.
    WriteBytes(folder / "tool", SzddCompress("#!/bin/sh\necho new\n", '\0'));
    ::chmod((folder / "tool").c_str(), 0750);
    const LzResult result = ExpandOrCopy(Q(folder / "tool"), Q(folder.path()));
    ASSERT_EQ(result.kind, LzResult::Expanded);
    EXPECT_EQ(ReadBytes(folder / "tool"), "#!/bin/sh\necho new\n");
    // The expanded file keeps the 0750 mode of the compressed file it replaced.
    EXPECT_EQ(ModeOf(folder / "tool"), 0750u);
}

// A file flagged compressed that is not in the LZ format stays intact, wherever it goes.
TEST(LzFileTest, AFileThatIsNotCompressedStaysIntact) {
    TempFolder folder;
    // The bytes begin with "SZDD" but the rest of the header does not match, so they must not be
    // taken as LZ data.
    const std::string bytes =
        "SZDD but not the rest of the magic" + testing_support::NoiseBytes(999, 2);
    WriteBytes(folder / "data.bi_", bytes);
    const LzResult inPlace = ExpandOrCopy(Q(folder / "data.bi_"), Q(folder.path()));
    EXPECT_EQ(inPlace.kind, LzResult::NotCompressed);
    EXPECT_EQ(ReadBytes(folder / "data.bi_"), bytes);
    std::filesystem::create_directories(folder / "t");
    // In a different folder the file is copied under its own name instead of being expanded.
    const LzResult copied = ExpandOrCopy(Q(folder / "data.bi_"), Q(folder / "t"));
    EXPECT_EQ(copied.kind, LzResult::NotCompressed);
    EXPECT_EQ(ReadBytes(folder / "t" / "data.bi_"), bytes);
    EXPECT_EQ(ReadBytes(folder / "data.bi_"), bytes);
}

TEST(LzFileTest, ATruncatedLzFileFailsAndLeavesTheOldTarget) {
    TempFolder folder;
    const std::string packed = SzddCompress(testing_support::NoiseBytes(5000, 9), 'T');
    // Only half of the compressed stream is kept.
    WriteBytes(folder / "CUT.TX_", packed.substr(0, packed.size() / 2));
    std::filesystem::create_directories(folder / "t");
    // CUT.TXT is the name the stored 'T' produces, so a failed expansion must not replace it.
    WriteBytes(folder / "t" / "CUT.TXT", "old");
    // The decoder itself stops quietly at the end of the cut stream.
    EXPECT_EQ(ExpandOrCopy(Q(folder / "CUT.TX_"), Q(folder / "t")).kind, LzResult::Failed);
    EXPECT_EQ(ReadBytes(folder / "t" / "CUT.TXT"), "old");
    // Exactly one entry remains in t, so no partial output or temporary file was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "t"),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
