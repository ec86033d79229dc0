/*
 * Tests version::ReadFileVersion on hand-built PE images, on damaged and truncated copies of them,
 * on raw data files and on real probe executables, and tests OwnVersion through the probe's
 * printed output. MakePe writes a minimal PE32 or PE32+ image byte by byte with Put16 and Put32,
 * and ReadBytesAsFile stores any byte string in a temporary file before reading it back. Every PE
 * case expects either the stamped version or the empty one, never a third value. Every scan case
 * expects the first complete record in a file that is neither PE nor ELF to win.
 */
#include "version/VersionRecord.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
#include <cstring>

namespace {

using namespace version;
using testing_support::NoiseBytes;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// Each word splits into 16-bit halves: 0x0002000A gives 2 and 10, and 0x00030578 gives 3 and 0x578
// = 1400.
const tfvi kStamped{0x0002000Au, 0x00030578u}; // 2.10.3.1400
const tfvi kEmpty{};

// Serialized bytes of a record for v, copied into a string so tests can splice them into images or
// into noise.
std::string RecordBytes(const tfvi& v) {
    const auto record = layout::MakeRecord(v);
    return std::string(record.begin(), record.end());
}

// Little-endian store: Put16(b, i, 0x14C) writes 0x4C at i and 0x01 at i + 1. The caller must keep
// at + 1 inside bytes, because std::string's operator[] does no bounds check.
void Put16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// Stores the low half first, so Put32(b, i, 0x12345678) leaves the bytes 78 56 34 12 at i.
void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    Put16(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
    Put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

// One folder lives for the whole test program and each call overwrites file.bin, so each read sees
// only the latest bytes.
tfvi ReadBytesAsFile(const std::string& bytes) {
    static const TempFolder folder;
    WriteBytes(folder / "file.bin", bytes);
    return ReadFileVersion(folder / "file.bin");
}

// A minimal Windows PE image: one .rsrc section holding the three-level resource tree
// type 16 (version) / name 1 / language 0x409 and the version block, the block last.
constexpr std::size_t kPeHeader = 0x40;
// File offset of the .rsrc section's raw data, where the root of the resource tree begins.
constexpr std::size_t kRawData = 0x200;
// Virtual address of .rsrc. The section table maps it to kRawData, so the data entry's RVA
// kRsrcRva + kBlock lands at file offset kRawData + kBlock.
constexpr std::uint32_t kRsrcRva = 0x1000;
// 0x58 follows the root directory at 0x00, the name level at 0x18, the language level at 0x30 and
// the 16-byte data entry at 0x48; each directory is a 16-byte header plus one 8-byte entry.
constexpr std::size_t kBlock = 0x58; // inside the section

// Optional header sizes with all 16 data directories: 224 bytes for PE32 and 240 for PE32+.
std::size_t OptionalHeaderSize(bool wide) {
    return wide ? 240 : 224;
}

// strucVersion overwrites the word 4 bytes after the start of the fixed part, so a test can make
// the record fail the check a plain scan applies while the resource tree still leads to it.
std::string MakePe(const tfvi& v, bool wide, std::uint32_t strucVersion = 0x00010000u) {
    // The optional header follows the 4-byte PE signature and the 20-byte file header.
    const std::size_t optional = kPeHeader + 24;
    const std::size_t sectionTable = optional + OptionalHeaderSize(wide);
    const std::size_t sectionSize = kBlock + layout::kRecordSize;
    // The image ends exactly where the record ends, so every shorter prefix cuts into the record.
    std::string image(kRawData + sectionSize, '\0');

    image[0] = 'M';
    image[1] = 'Z';
    // e_lfanew at 0x3C points to the PE signature at kPeHeader.
    Put32(image, 0x3C, kPeHeader);
    std::memcpy(&image[kPeHeader], "PE\0\0", 4);
    Put16(image, kPeHeader + 4, wide ? 0x8664 : 0x14C);
    Put16(image, kPeHeader + 6, 1); // sections
    // SizeOfOptionalHeader must agree with the magic written next: 0x10B for PE32 and 0x20B for
    // PE32+.
    Put16(image, kPeHeader + 20, static_cast<std::uint16_t>(OptionalHeaderSize(wide)));
    Put16(image, optional, wide ? 0x20B : 0x10B);
    // The data directories start after the fixed fields, which take 96 bytes in PE32 and 112 in
    // PE32+. NumberOfRvaAndSizes sits in the 4 bytes just before them.
    const std::size_t directories = optional + (wide ? 112 : 96);
    Put32(image, directories - 4, 16);
    // Directory index 2 is the resource table, so each entry is 8 bytes holding its RVA and then
    // its size.
    Put32(image, directories + 2 * 8, kRsrcRva);
    Put32(image, directories + 2 * 8 + 4, static_cast<std::uint32_t>(sectionSize));

    std::memcpy(&image[sectionTable], ".rsrc", 5);
    // VirtualSize, VirtualAddress, SizeOfRawData and PointerToRawData of the single section, with
    // raw size equal to virtual size.
    Put32(image, sectionTable + 8, static_cast<std::uint32_t>(sectionSize));
    Put32(image, sectionTable + 12, kRsrcRva);
    Put32(image, sectionTable + 16, static_cast<std::uint32_t>(sectionSize));
    Put32(image, sectionTable + 20, kRawData);

    const std::size_t r = kRawData;
    // Root directory: one ID entry for type 16. Its offset has the high bit set, so it names a
    // subdirectory, here at 0x18.
    Put16(image, r + 0x0E, 1);
    Put32(image, r + 0x10, 16);
    Put32(image, r + 0x14, 0x80000018u);
    // The second level at 0x18 holds one entry, ID 1, which points on to the subdirectory at 0x30.
    Put16(image, r + 0x18 + 0x0E, 1);
    Put32(image, r + 0x28, 1);
    Put32(image, r + 0x2C, 0x80000030u);
    // The third level at 0x30 holds language 0x409. Its offset 0x48 lacks the high bit, so it
    // names a data entry, which holds the record's RVA and size.
    Put16(image, r + 0x30 + 0x0E, 1);
    Put32(image, r + 0x40, 0x409);
    Put32(image, r + 0x44, 0x48);
    Put32(image, r + 0x48, kRsrcRva + kBlock);
    Put32(image, r + 0x4C, static_cast<std::uint32_t>(layout::kRecordSize));

    std::string block = RecordBytes(v);
    Put32(block, layout::kFixedOffset + 4, strucVersion);
    image.replace(r + kBlock, block.size(), block);
    return image;
}

// The same version must come out of both optional header layouts, whose directory tables sit at
// different offsets.
TEST(PeVersionTest, ReadsFileVersionOfBothImageKinds) {
    const tfvi v{0x00020006u, 0x00050001u};
    EXPECT_EQ(ReadBytesAsFile(MakePe(v, false)), v);
    EXPECT_EQ(ReadBytesAsFile(MakePe(v, true)), v);
    // The structure version of a resource is not ours to check.
    EXPECT_EQ(ReadBytesAsFile(MakePe(v, false, 0)), v);
}

// One damage case: width bytes at offset are overwritten with value, and stillFound says whether
// the version must survive the damage.
struct PeDamage {
    const char* name;
    std::size_t offset;
    std::uint32_t value;
    int width; // bytes
    bool stillFound;
};

// Lets gtest print a case by its name instead of dumping its raw bytes.
void PrintTo(const PeDamage& c, std::ostream* out) {
    *out << c.name;
}

// Offsets of the PE32 image above; the block's structure version is 0 there, so only
// the resource tree can find it.
const PeDamage kPeDamage[] = {
    {"no_dos_magic", 0x00, 0, 2, false},
    {"pe_offset_huge", 0x3C, 0xFFFFFFF0u, 4, false},
    {"pe_offset_at_end", 0x3C, 0x2B0, 4, false},
    {"no_pe_magic", 0x40, 0, 4, false},
    {"unknown_optional_magic", 0x58, 0x999, 2, false},
    {"optional_size_huge", 0x54, 0xFFFF, 2, false},
    {"two_directories_only", 0xB4, 2, 4, false},
    {"resource_rva_zero", 0xC8, 0, 4, false},
    {"resource_rva_outside", 0xC8, 0x7FFFFFFFu, 4, false},
    {"section_count_huge", 0x46, 0xFFFF, 2, true},
    {"section_count_zero", 0x46, 0, 2, false},
    {"raw_pointer_huge", 0x14C, 0xFFFFFF00u, 4, false},
    {"raw_size_zero", 0x148, 0, 4, false},
    {"type_not_version", 0x210, 3, 4, false},
    {"type_entry_not_a_directory", 0x214, 0x18, 4, false},
    {"subdirectory_offset_huge", 0x214, 0x8FFFFFF0u, 4, false},
    {"subdirectory_is_the_root", 0x214, 0x80000000u, 4, false},
    {"entry_count_huge", 0x20E, 0xFFFF, 2, true},
    {"entries_missing", 0x20E, 0, 2, false},
    {"leaf_is_a_directory", 0x244, 0x80000048u, 4, false},
    {"data_rva_huge", 0x248, 0xFFFFFFF0u, 4, false},
    {"data_size_too_small", 0x24C, 10, 4, false},
    {"value_length_too_small", 0x25A, 10, 2, false},
    {"wrong_key", 0x25E, 'X', 2, false},
    {"wrong_signature", 0x280, 0xFEEF04BCu, 4, false},
};

class PeDamageTest : public ::testing::TestWithParam<PeDamage> {};

TEST_P(PeDamageTest, DamagedImageGivesEmptyVersionWithoutCrashing) {
    const tfvi v{0x00010000u, 0x00000053u};
    std::string image = MakePe(v, false, 0);
    const auto& damage = GetParam();
    // A width of 2 keeps only the low 16 bits of value; every 2-byte case in the table fits in
    // them, for example 0x999 and 0xFFFF.
    if (damage.width == 2) {
        Put16(image, damage.offset, static_cast<std::uint16_t>(damage.value));
    } else {
        Put32(image, damage.offset, damage.value);
    }
    // Only the two huge-count cases expect v. In both, the first section and the first entry are
    // still intact and just the count is wrong.
    EXPECT_EQ(ReadBytesAsFile(image), damage.stillFound ? v : kEmpty);
}

// Names each instance after its case, so a failure reads as, for example,
// Table/PeDamageTest.../no_dos_magic.
INSTANTIATE_TEST_SUITE_P(Table, PeDamageTest, ::testing::ValuesIn(kPeDamage),
                         [](const auto& param) { return std::string(param.param.name); });

// Tries every strict prefix from 0 bytes up. None of them holds the complete record, so each must
// read as empty.
TEST(PeVersionTest, EveryTruncationGivesEmptyVersion) {
    const std::string image = MakePe(kStamped, false);
    TempFolder folder;
    for (std::size_t size = 0; size < image.size(); ++size) {
        WriteBytes(folder / "cut.exe", std::string_view(image).substr(0, size));
        ASSERT_EQ(ReadFileVersion(folder / "cut.exe"), kEmpty) << size;
    }
}

TEST(PeVersionTest, NoiseBehindPeHeadersNeverCrashes) {
    for (unsigned seed = 0; seed < 300; ++seed) {
        // Odd seeds build the PE32+ variant and even seeds the PE32 one.
        std::string image = MakePe(kStamped, seed % 2 == 1);
        const std::string noise = NoiseBytes(image.size(), seed);
        // Keep the magic numbers, scramble a growing share of everything else.
        for (std::size_t i = 0; i < image.size(); ++i) {
            // Scrambles each byte whose position mod 300 is below seed: none at seed 0 and 299 of
            // every 300 at seed 299. The bytes spared are MZ at 0–1 and the PE signature at
            // 0x40–0x43.
            if (i % 300 < seed && i != 0 && i != 1 && (i < 0x40 || i > 0x43)) {
                image[i] = noise[i];
            }
        }
        const tfvi found = ReadBytesAsFile(image);
        // Reading may fail at any point, but a scrambled image must never yield a version other
        // than the stamped one.
        EXPECT_TRUE(found == kEmpty || found == kStamped) << seed;
    }
}

// Files that are neither PE nor ELF: the first complete record anywhere in them.
TEST(RecordScanTest, FindsRecordAtAnyPositionIncludingChunkBoundaries) {
    // 1 MiB. The positions put the record at, just before and across multiples of it; for example,
    // chunk - 50 leaves the record's first 50 bytes before the boundary.
    constexpr std::size_t chunk = std::size_t{1} << 20;
    const std::size_t positions[] = {0,          1,         4097,  chunk - 92,     chunk - 50,
                                     chunk - 20, chunk - 6, chunk, 2 * chunk - 30, 3 * chunk - 92};
    // A fixed seed makes the noise, and so every run, repeatable.
    const std::string noise = NoiseBytes(3 * chunk, 99);
    TempFolder folder;
    for (const std::size_t at : positions) {
        std::string bytes = noise;
        bytes.replace(at, layout::kRecordSize, RecordBytes(kStamped));
        WriteBytes(folder / "data.bin", bytes);
        EXPECT_EQ(ReadFileVersion(folder / "data.bin"), kStamped) << at;
    }
}

TEST(RecordScanTest, SkipsIncompleteOrForeignRecordsBeforeTheRealOne) {
    const std::string real = RecordBytes(kStamped);
    const tfvi decoy{0x00090009u, 0x00090009u};
    // A record cut off where its fixed part begins.
    std::string keyOnly = RecordBytes(decoy).substr(0, layout::kFixedOffset);
    std::string wrongStruc = RecordBytes(decoy);
    // Structure version set to 0.
    Put32(wrongStruc, layout::kFixedOffset + 4, 0);
    std::string wrongSignature = RecordBytes(decoy);
    Put32(wrongSignature, layout::kFixedOffset, 0x12345678u);
    std::string zeroLength = RecordBytes(decoy);
    // The record's leading 16-bit length set to 0.
    Put16(zeroLength, 0, 0);
    std::string keyUnterminated = RecordBytes(decoy);
    // Puts 'X' into the UTF-16 unit at byte 30 of the key, so the key has no terminator there.
    Put16(keyUnterminated, layout::kKeyOffset + 30, 'X');

    const std::string decoys[] = {keyOnly, wrongStruc, wrongSignature, zeroLength, keyUnterminated};
    std::string all;
    for (const auto& d : decoys) {
        // Each decoy on its own, framed by noise, must be rejected.
        EXPECT_EQ(ReadBytesAsFile(NoiseBytes(64, 5) + d + NoiseBytes(64, 6)), kEmpty);
        all += d + NoiseBytes(16, 7);
    }
    // The decoys before the real record are skipped, and a complete decoy record placed after it
    // loses, so the first complete record wins.
    EXPECT_EQ(ReadBytesAsFile(all + real + RecordBytes(decoy)), kStamped);
    // A record one byte short is not accepted.
    EXPECT_EQ(ReadBytesAsFile(real.substr(0, real.size() - 1)), kEmpty);
}

TEST(RecordScanTest, FilesWithoutRecordGiveEmptyVersion) {
    TempFolder folder;
    // A directory passed as the file must give the empty version rather than fail the call.
    std::filesystem::create_directory(folder / "folder");
    EXPECT_EQ(ReadFileVersion(folder / "missing.exe"), kEmpty);
    EXPECT_EQ(ReadFileVersion(folder / "folder"), kEmpty);
    EXPECT_EQ(ReadBytesAsFile(""), kEmpty);
    EXPECT_EQ(ReadBytesAsFile("MZ"), kEmpty);
    EXPECT_EQ(ReadBytesAsFile("\x7f"
                              "ELF"),
              kEmpty);
    // Noise sizes run from 10977 bytes (seed 1) to 29540 bytes (seed 20), and none of them may
    // produce a version.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        EXPECT_EQ(ReadBytesAsFile(NoiseBytes(10000 + seed * 977, seed)), kEmpty) << seed;
    }
}

// Executables built with tessalune_add_version_record, and one without a record; all of
// them carry the reader's code and constants.
struct Probe {
    const char* name;
    const char* path;
    tfvi expected;
};

void PrintTo(const Probe& c, std::ostream* out) {
    *out << c.name;
}

// Three probes: a stamped build expecting kStamped, one with the project's default version, and
// one without a record, which expects kEmpty.
const Probe kProbes[] = {
    {"stamped", TESSALUNE_PROBE_STAMPED, kStamped},
    {"default_version", TESSALUNE_PROBE_DEFAULT,
     tfvi{TESSALUNE_DEFAULT_VERSION_MS, TESSALUNE_DEFAULT_VERSION_LS}},
    {"without_record", TESSALUNE_PROBE_PLAIN, kEmpty},
};

// Runs the program and collects all of its standard output. If popen fails, the empty string makes
// the comparison fail instead of crashing the test.
std::string RunAndCapture(const std::filesystem::path& program) {
    std::string output;
    FILE* pipe = ::popen(program.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[128];
    // fgets returns at most 127 characters per call, so longer lines arrive in pieces and are
    // joined until end of file.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    ::pclose(pipe);
    return output;
}

// Reproduces the probe's output format, including the trailing newline and the word "empty" for
// the empty version.
std::string VersionText(const tfvi& v) {
    if (v.isEmpty()) {
        return "empty\n";
    }
    return std::to_string(Major(v)) + "." + std::to_string(Minor(v)) + "." +
           std::to_string(Release(v)) + "." + std::to_string(Build(v)) + "\n";
}

class ExecutableRecordTest : public ::testing::TestWithParam<Probe> {};

TEST_P(ExecutableRecordTest, ReaderFindsTheExecutablesOwnRecord) {
    EXPECT_EQ(ReadFileVersion(GetParam().path), GetParam().expected);
    // The running probe reports its own version through OwnVersion, which must match what the
    // reader found in the file.
    EXPECT_EQ(RunAndCapture(GetParam().path), VersionText(GetParam().expected))
        << "OwnVersion() of the running probe";
}

// A record of another executable carried as data is not this file's version.
TEST_P(ExecutableRecordTest, EmbeddedForeignRecordIsIgnored) {
    const tfvi foreign{0x00070007u, 0x00070007u};
    // Appends a complete foreign record after the executable. For without_record the expectation
    // stays kEmpty, so even an appended record is not taken as the file's version.
    EXPECT_EQ(ReadBytesAsFile(ReadBytes(GetParam().path) + RecordBytes(foreign)),
              GetParam().expected);
}

TEST_P(ExecutableRecordTest, TruncatedExecutableNeverGivesAnotherVersion) {
    const std::string bytes = ReadBytes(GetParam().path);
    // The sizes cover nothing at all, a partial header, the sizes around 64 and large cuts near
    // the middle and the end of the file.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{4}, std::size_t{16}, std::size_t{63}, std::size_t{64},
          bytes.size() / 3, bytes.size() / 2, bytes.size() - 100, bytes.size() - 1}) {
        const tfvi found = ReadBytesAsFile(bytes.substr(0, size));
        EXPECT_TRUE(found == kEmpty || found == GetParam().expected) << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Probes, ExecutableRecordTest, ::testing::ValuesIn(kProbes),
                         [](const auto& param) { return std::string(param.param.name); });

// Without a usable section table (a stripped or damaged one) the record is still found
// by its preamble.
TEST(ExecutableRecordFallbackTest, DamagedSectionTableFallsBackToScan) {
    // Relies on the stamped probe being a 64-bit ELF file. The two writes form the 8-byte section
    // table offset 0xFFFFFFFFFFFFFF00, far past the end of any file.
    std::string bytes = ReadBytes(TESSALUNE_PROBE_STAMPED);
    ASSERT_GT(bytes.size(), 0x40u);
    Put32(bytes, 0x28, 0xFFFFFF00u); // section table offset of a 64-bit image
    Put32(bytes, 0x2C, 0xFFFFFFFFu);
    EXPECT_EQ(ReadBytesAsFile(bytes), kStamped);
}

} // namespace
