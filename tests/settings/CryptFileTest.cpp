/*
 * Checks how the settings file is encrypted: the pass phrase digest and the RC4 key taken from it,
 * RC4 itself against a fixed key and its output, and which part of the pass phrase the digest
 * covers. It also checks CryptFile. CryptFile must produce RC4 over the whole file at many sizes
 * and decrypt it back. It must replace a longer destination. On failure it must throw
 * std::system_error and leave the destination and folder untouched. Rc4Of is the reference that
 * file outputs are compared against.
 */
#include "settings/CryptFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <system_error>

namespace {

using namespace settings;
using testing_support::NoiseBytes;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// Builds expected bytes from int literals, each cut to 8 bits.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> bytes;
    for (int v : values) {
        bytes.push_back(static_cast<std::uint8_t>(v));
    }
    return bytes;
}

// The first n digest bytes; n must not exceed the digest size.
std::vector<std::uint8_t> Prefix(const Sha1Digest& digest, std::size_t n) {
    return {digest.begin(), digest.begin() + static_cast<std::ptrdiff_t>(n)};
}

// Reference encryption: one RC4 pass over the whole string with the derived key, done in place on
// the by-value copy.
std::string Rc4Of(std::string data, std::u16string_view passPhrase) {
    Rc4Transform(DeriveKey(passPhrase),
                 std::span(reinterpret_cast<std::uint8_t*>(data.data()), data.size()));
    return data;
}

TEST(CryptKeyTest, ProgramPassPhraseDigestAndKey) {
    // The coverage test below indexes characters up to 44 and depends on this length of 45.
    EXPECT_EQ(kPassPhrase.size(), 45u);
    EXPECT_EQ(Prefix(PassPhraseDigest(kPassPhrase), 5), Bytes({0x79, 0xfe, 0x3a, 0x46, 0x8d}));
    // The key is the first five digest bytes, checked just above, followed by eleven zero bytes.
    const Rc4Key expected{0x79, 0xfe, 0x3a, 0x46, 0x8d, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(DeriveKey(kPassPhrase), expected);
}

// The provider's known answer: a 40-bit key with eleven zero salt bytes.
TEST(CryptKeyTest, Rc4KnownAnswerWithZeroSalt) {
    const Rc4Key key{0x73, 0x40, 0xe6, 0xe2, 0x74, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Input bytes 0 to 31 make the output the first 32 key-stream bytes XORed with a counter.
    std::vector<std::uint8_t> data(32);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(i);
    }
    Rc4Transform(key, data);
    EXPECT_EQ(data, Bytes({0x26, 0x59, 0xde, 0x24, 0x44, 0xfa, 0x36, 0x9c, 0x11, 0x0c, 0xbb,
                           0x9d, 0xb6, 0xa2, 0xbd, 0x24, 0x04, 0x2e, 0xe3, 0xba, 0x72, 0x76,
                           0xf3, 0x27, 0x8d, 0xd5, 0xb4, 0x2f, 0x56, 0xcf, 0xf8, 0xc9}));
}

// Only the first length-in-characters bytes of the UTF-16LE form are hashed: for 45
// characters, characters 1 to 22 and the low byte of the 23rd.
TEST(CryptKeyTest, DigestCoversFirstLengthBytesOfUtf16) {
    const std::u16string original(kPassPhrase);
    struct Case {
        const char* name;
        std::size_t index;
        char16_t replacement;
        bool sameDigest;
    };
    // For 45 characters the hashed bytes are 0 to 44, and byte 44 is the low byte of character
    // index 22. Changing only that character's high byte (OR 0x0100) or any later character
    // therefore keeps the digest.
    const Case cases[] = {
        {"first_character", 0, u'A', false},
        {"22nd_character", 21, u'A', false},
        {"23rd_low_byte", 22, u'B', false},
        {"23rd_high_byte_only", 22, static_cast<char16_t>(0x0100 | original[22]), true},
        {"24th_character", 23, u'A', true},
        {"last_character", 44, u'A', true},
    };
    for (const auto& c : cases) {
        std::u16string changed = original;
        changed[c.index] = c.replacement;
        // Each case changes one character of a fresh copy; the name marks which case failed.
        EXPECT_EQ(PassPhraseDigest(changed) == PassPhraseDigest(original), c.sameDigest) << c.name;
    }
    // An empty pass phrase hashes nothing: the digest of no bytes.
    EXPECT_EQ(Prefix(PassPhraseDigest(u""), 5), Bytes({0xda, 0x39, 0xa3, 0xee, 0x5e}));
}

class CryptFileSizeTest : public ::testing::TestWithParam<std::size_t> {};

// Blocks of 512 bytes under one key stream equal RC4 over the whole file; decryption
// restores the file byte for byte.
TEST_P(CryptFileSizeTest, WholeFileIsOneKeyStreamAndRoundTrips) {
    TempFolder folder;
    // The size doubles as the noise seed, so each size gets its own repeatable content.
    const std::string plain = NoiseBytes(GetParam(), static_cast<unsigned>(GetParam()));
    WriteBytes(folder / "controlo.dat", plain);

    // true encrypts and false decrypts; both results are checked against the one-pass reference.
    CryptFile(folder / "controlo.dat", folder / "controlo.ini", kPassPhrase, true);
    const std::string encrypted = ReadBytes(folder / "controlo.ini");
    EXPECT_EQ(encrypted, Rc4Of(plain, kPassPhrase));

    CryptFile(folder / "controlo.ini", folder / "back.dat", kPassPhrase, false);
    EXPECT_EQ(ReadBytes(folder / "back.dat"), plain);
    // No temporary or extra file may remain after either call.
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{"back.dat", "controlo.dat", "controlo.ini"}));
}

// 511, 512 and 513 sit on the 512-byte block edge, larger sizes span many blocks, and 0 is an
// empty file.
INSTANTIATE_TEST_SUITE_P(Sizes, CryptFileSizeTest,
                         ::testing::Values(0u, 1u, 511u, 512u, 513u, 1000u, 5000u));

TEST(CryptFileTest, ReplacesLongerDestinationAndKeepsItsName) {
    TempFolder folder;
    WriteBytes(folder / "source", "short");
    WriteBytes(folder / "target", std::string(4000, 'x'));
    // The 4000-byte target must end up exactly five bytes long, so it is replaced, not overwritten
    // in place.
    CryptFile(folder / "source", folder / "target", kPassPhrase, true);
    EXPECT_EQ(ReadBytes(folder / "target"), Rc4Of("short", kPassPhrase));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"source", "target"}));
}

TEST(CryptFileTest, OtherPassPhraseGivesOtherBytes) {
    TempFolder folder;
    WriteBytes(folder / "source", "[Main]\r\nLeft=0\r\nTop=0\r\n");
    CryptFile(folder / "source", folder / "a", kPassPhrase, true);
    CryptFile(folder / "source", folder / "b", u"another pass phrase", true);
    EXPECT_NE(ReadBytes(folder / "a"), ReadBytes(folder / "b"));
    // b must equal the reference made with the same other phrase, so the phrase really feeds the
    // key.
    EXPECT_EQ(ReadBytes(folder / "b"),
              Rc4Of("[Main]\r\nLeft=0\r\nTop=0\r\n", u"another pass phrase"));
}

// A failure raises a file error and leaves an existing destination as it was, with no
// temporary file left behind.
TEST(CryptFileTest, FailuresRaiseAndLeaveDestinationIntact) {
    TempFolder folder;
    WriteBytes(folder / "good", "good content");
    WriteBytes(folder / "source", "data");
    WriteBytes(folder / "file", "a plain file");
    std::filesystem::create_directory(folder / "folder");

    struct Case {
        const char* name;
        std::filesystem::path source;
        std::filesystem::path destination;
    };
    // Covers a missing source, a source that is a folder, a destination whose parent is a file or
    // is missing, and a destination that is a folder.
    const Case cases[] = {
        {"missing_source", folder / "absent", folder / "good"},
        {"source_is_folder", folder / "folder", folder / "good"},
        {"destination_under_file", folder / "source", folder / "file" / "out"},
        {"destination_in_missing_folder", folder / "source", folder / "nowhere" / "out"},
        {"destination_is_folder", folder / "source", folder / "folder"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(CryptFile(c.source, c.destination, kPassPhrase, true), std::system_error)
            << c.name;
    }
    // good was the destination in the first two cases and must keep its bytes.
    EXPECT_EQ(ReadBytes(folder / "good"), "good content");
    // No temporary file may be left, either in the folder or in the folder used as a destination.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"file", "folder", "good", "source"}));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "folder"));
}

} // namespace
