// The INI reader and writer: the syntax every reader of the program relies on, writes that keep
// every other byte, and loads that refuse what is not a regular file.
#include "ini/IniFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>

namespace {

using ini::IniFile;
using ini::ParseInteger;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// A value of std::nullopt means Find must report that the key is absent.
struct ReadCase {
    const char* name;
    std::string bytes;
    const char* section;
    const char* key;
    std::optional<std::string> value;
};

TEST(IniFileTest, ReadsTheSyntaxOfEveryFileWeRead) {
    // Behaviours pinned below: a line starting with ; is no key, text after a closing bracket is
    // ignored, keys before any section are dropped, and for a repeated key or a section written
    // twice only the first value or block counts.
    const ReadCase cases[] = {
        {"crlf", "[Main]\r\nLeft=10\r\n", "Main", "Left", "10"},
        {"lf", "[Main]\nLeft=10\n", "Main", "Left", "10"},
        {"lone cr", "[Main]\rLeft=10\rTop=3", "Main", "Top", "3"},
        {"names ignore case", "[mAiN]\nLEFT=1\n", "Main", "left", "1"},
        {"blanks trimmed", "  [ Main ] \n\t Left \t=  a b \t\n", "Main", "Left", "a b"},
        {"value after first =", "[u]\nurl=http://h/a?b=c\n", "u", "url", "http://h/a?b=c"},
        {"empty value", "[u]\nk=\n", "u", "k", ""},
        {"comment line", "[u]\n;k=1\n", "u", ";k", std::nullopt},
        {"comment after bracket", "[u] ; note\nk=1\n", "u", "k", "1"},
        {"key before any section", "k=1\n[u]\n", "u", "k", std::nullopt},
        {"line without =", "[u]\nk\n", "u", "k", std::nullopt},
        {"first value wins", "[u]\nk=1\nk=2\n", "u", "k", "1"},
        {"section written twice: first block only", "[u]\na=1\n[v]\n[U]\nb=2\n", "u", "b",
         std::nullopt},
        {"twice: first value still wins", "[u]\na=1\n[U]\na=3\n", "u", "a", "1"},
        {"unclosed header is no section", "[u\nk=1\n", "u", "k", std::nullopt},
        {"other section", "[u]\n[v]\nk=1\n", "u", "k", std::nullopt},
        {"utf-8 bytes kept", "[u]\nd=Versão\n", "u", "d", "Versão"},
        {"nul bytes are text", std::string("[u]\nk=a\0b\n", 10), "u", "k", std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        const IniFile ini(c.bytes);
        const auto found = ini.Find(c.section, c.key);
        // Find's result, when present, is copied into a std::string so that embedded NUL bytes are
        // compared too.
        EXPECT_EQ(found ? std::optional<std::string>(std::string(*found)) : std::nullopt, c.value)
            << c.name;
    }
}

// Names keep their first spelling: the later [a] adds no section, and X adds no key after x, while
// lookups ignore case.
TEST(IniFileTest, ListsSectionsAndKeysAsFirstWritten) {
    const IniFile ini("[A]\nx=1\nY=2\nX=0\n[b]\n[a]\nz=3\n");
    EXPECT_EQ(ini.SectionNames(), (std::vector<std::string_view>{"A", "b"}));
    EXPECT_EQ(ini.Keys("A"), (std::vector<std::string_view>{"x", "Y"}));
    EXPECT_TRUE(ini.HasSection("B"));
    EXPECT_FALSE(ini.HasSection("c"));
    // A default-constructed IniFile holds no sections, so Find finds nothing.
    EXPECT_FALSE(IniFile().Find("A", "x"));
}

struct WriteCase {
    const char* name;
    std::string before;
    std::string after;
};

// Each case writes Left=5 into [Main]. A replaced line is rewritten as Key=Value without its
// blanks, a new key goes after the section's last non-blank line, a missing line end is added
// first, and new lines use \n when the document has no \r\n.
TEST(IniFileTest, WritesKeepEveryOtherByte) {
    const WriteCase cases[] = {
        {"new file", "", "[Main]\r\nLeft=5\r\n"},
        {"replaced in place", "[Main]\r\n  left = 1 \r\nTop=2\r\n",
         "[Main]\r\nLeft=5\r\nTop=2\r\n"},
        {"added after the last filled line", "[Main]\r\nTop=2\r\n\r\n[Info]\r\n",
         "[Main]\r\nTop=2\r\nLeft=5\r\n\r\n[Info]\r\n"},
        {"unterminated last line", "[Main]\r\nTop=2", "[Main]\r\nTop=2\r\nLeft=5\r\n"},
        {"new section after garbage", "\x01\x02garbage", "\x01\x02garbage\r\n[Main]\r\nLeft=5\r\n"},
        {"first block of a twice-written section", "[Main]\r\nTop=1\r\n[Main]\r\nLeft=1\r\n",
         "[Main]\r\nTop=1\r\nLeft=5\r\n[Main]\r\nLeft=1\r\n"},
        {"line ends as the document's", "[Info]\nChecked=1\n",
         "[Info]\nChecked=1\n[Main]\nLeft=5\n"},
    };
    for (const auto& c : cases) {
        IniFile ini(c.before);
        ini.WriteInteger("Main", "Left", 5);
        EXPECT_EQ(ini.Bytes(), c.after) << c.name;
        // Reading the value back checks that the written line is one the reader itself finds.
        EXPECT_EQ(ini.ReadInteger("Main", "Left", 0), 5) << c.name;
    }
}

// 200000 sections; lookups at the first and last section, with a different case for the last, and
// one name past the end, which must not be found.
TEST(IniFileTest, LargeDocumentsAreIndexedOnce) {
    std::string bytes;
    for (int i = 0; i < 200000; ++i) {
        bytes += "[s" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
    }
    const IniFile ini(std::move(bytes));
    EXPECT_EQ(ini.SectionNames().size(), 200000u);
    EXPECT_EQ(ini.ReadInteger("S199999", "K", -1), 199999);
    EXPECT_EQ(ini.ReadInteger("s0", "k", -1), 0);
    EXPECT_FALSE(ini.Find("s200000", "k"));
}

// Load gives nothing for a missing file, a folder, a FIFO or a device such as /dev/zero, and
// nothing when its second argument is 3 for this 8-byte file that loads without one.
TEST(IniFileTest, LoadReadsOnlyRegularFiles) {
    TempFolder folder;
    WriteBytes(folder / "a.ini", "[u]\nk=1\n");
    ::mkfifo((folder / "fifo").c_str(), 0600);
    EXPECT_EQ(IniFile::Load(folder / "a.ini")->ReadInteger("u", "k", 0), 1);
    EXPECT_FALSE(IniFile::Load(folder / "a.ini", 3));
    EXPECT_FALSE(IniFile::Load(folder / "missing.ini"));
    EXPECT_FALSE(IniFile::Load(folder.path()));
    EXPECT_FALSE(IniFile::Load(folder / "fifo"));
    EXPECT_FALSE(IniFile::Load("/dev/zero"));
}

struct IntegerCase {
    const char* text;
    std::optional<int> value;
};

// Hex needs the 0x or 0X prefix and at least one digit after it, with no sign; a sign is allowed
// only on decimal. Values beyond int range are refused: 99999999999 in decimal, and 0x1FFFFFFFF,
// which needs 33 bits.
TEST(ParseIntegerTest, DecimalAndLongerThanTwoCharacterHex) {
    const IntegerCase cases[] = {
        {"0", 0},
        {"7", 7},
        {"-7", -7},
        {"+7", 7},
        {"0x10", 16},
        {"0XfF", 255},
        {"0x", std::nullopt},
        {"0x-1", std::nullopt},
        {"x10", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"1e3", std::nullopt},
        {"99999999999", std::nullopt},
        {"0x1FFFFFFFF", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
    }
}

} // namespace
