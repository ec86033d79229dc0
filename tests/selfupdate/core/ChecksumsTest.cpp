#include "selfupdate/core/Checksums.h"
#include "QtPrinters.h"
#include "TempFiles.h"
#include "selfupdate/core/ControlFile.h"

#include <QFile>

#include <sys/stat.h>

namespace {

using selfupdate::ByteSumChecksum;
using selfupdate::FileCRC32;

struct ChecksumCase {
    const char* name;
    QByteArray contents;
    std::int32_t byteSum;
    std::int32_t crc;
};

QByteArray Repeated(char c, int count) {
    return QByteArray(count, c);
}

// Byte sum and CRC variant of the same files; sizes around the 4096-byte block matter
// because the reader stops at the first short block.
TEST(ChecksumTest, FilesGiveBothSums) {
    const TempFolder folder;
    const std::uint32_t allOnes = 0xFFFFFFFFu;
    const std::vector<ChecksumCase> cases = {
        {"abc", QByteArrayLiteral("abc"), 293, 0x6C8D9D41},
        {"empty", QByteArray(), -1, 0},
        {"one-zero", QByteArray(1, '\0'), -1,
         static_cast<std::int32_t>(~selfupdate::AddCRC32Variant(allOnes, QByteArray(1, '\0')))},
        {"block", Repeated('\xFF', 4096), static_cast<std::int32_t>(allOnes + 4096u * 255u),
         static_cast<std::int32_t>(~selfupdate::AddCRC32Variant(allOnes, Repeated('\xFF', 4096)))},
        {"block+1", Repeated('\x01', 4097), static_cast<std::int32_t>(allOnes + 4097u),
         static_cast<std::int32_t>(~selfupdate::AddCRC32Variant(allOnes, Repeated('\x01', 4097)))},
        {"two blocks", Repeated('\x02', 8192), static_cast<std::int32_t>(allOnes + 16384u),
         static_cast<std::int32_t>(~selfupdate::AddCRC32Variant(allOnes, Repeated('\x02', 8192)))},
    };
    for (const auto& c : cases) {
        const QString file = folder.write(QString::fromLatin1(c.name), c.contents);
        EXPECT_EQ(ByteSumChecksum(file), c.byteSum) << c.name;
        EXPECT_EQ(FileCRC32(file), c.crc) << c.name;
    }
}

// What is not a regular file gives the unreadable result at once: a device never ends, a FIFO
// blocks on open, a folder has no bytes.
TEST(ChecksumTest, OnlyRegularFilesAreRead) {
    const TempFolder folder;
    const QString fifo = folder.path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString names[] = {folder.path(QStringLiteral("missing")), folder.path(), fifo,
                             QStringLiteral("/dev/zero"), QStringLiteral("/dev/urandom")};
    for (const QString& name : names) {
        EXPECT_EQ(ByteSumChecksum(name), -1) << name.toStdString();
        EXPECT_EQ(FileCRC32(name), 0) << name.toStdString();
    }
}

// The variant is not the standard CRC-32: "abc" differs from 0x352441C2, and a chunked
// computation equals the one-pass value.
TEST(ChecksumTest, VariantDiffersFromStandardAndChunksCompose) {
    const QByteArray data = QByteArrayLiteral("The quick brown fox jumps over the lazy dog");
    const std::uint32_t whole = selfupdate::AddCRC32Variant(selfupdate::kChecksumStart, data);
    std::uint32_t chunked = selfupdate::kChecksumStart;
    for (qsizetype at = 0; at < data.size(); at += 5) {
        chunked = selfupdate::AddCRC32Variant(
            chunked,
            QByteArrayView(data).sliced(at).first(std::min<qsizetype>(5, data.size() - at)));
    }
    EXPECT_EQ(whole, chunked);
    EXPECT_NE(~selfupdate::AddCRC32Variant(selfupdate::kChecksumStart, "abc"), 0x352441C2u);
}

// A control file may write the same checksum in hexadecimal or decimal.
TEST(ChecksumTest, HexAndDecimalChecksumValuesAreEqual) {
    EXPECT_EQ(selfupdate::ParseControlInteger(QStringLiteral("0x6C8D9D41")),
              selfupdate::ParseControlInteger(QStringLiteral("1821220161")));
    EXPECT_EQ(selfupdate::ParseControlInteger(QStringLiteral("$6c8d9d41")), 1821220161);
}

} // namespace
