#include "selfupdate/core/Checksums.h"

#include <QFile>
#include <QFileInfo>
#include <array>

namespace selfupdate {
namespace {

constexpr std::array<std::uint32_t, 256> MakeReflectedTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr auto kTable = MakeReflectedTable();
constexpr qint64 kBlockSize = 4096;

// Folds every block of the file into the running value; false when it cannot be opened. Only a
// regular file is read: a control file may name a device that never ends or a FIFO that blocks.
template <typename Fold>
bool FoldFile(const QString& fileName, std::uint32_t& running, Fold fold) {
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    char block[kBlockSize];
    for (;;) {
        const qint64 got = file.read(block, kBlockSize);
        if (got <= 0) {
            break;
        }
        running = fold(running, QByteArrayView(block, got));
        if (got < kBlockSize) {
            break;
        }
    }
    return true;
}

} // namespace

std::uint32_t AddByteSum(std::uint32_t running, QByteArrayView bytes) {
    for (const char b : bytes) {
        running += static_cast<unsigned char>(b);
    }
    return running;
}

std::uint32_t AddCRC32Variant(std::uint32_t running, QByteArrayView bytes) {
    for (const char b : bytes) {
        const auto index = (running ^ static_cast<unsigned char>(b)) & 0xFFu;
        running += kTable[index] ^ (running >> 8);
    }
    return running;
}

std::int32_t ByteSumChecksum(const QString& fileName) {
    std::uint32_t sum = kChecksumStart;
    FoldFile(fileName, sum, AddByteSum);
    return static_cast<std::int32_t>(sum);
}

std::int32_t FileCRC32(const QString& fileName) {
    std::uint32_t crc = kChecksumStart;
    if (!FoldFile(fileName, crc, AddCRC32Variant)) {
        return 0;
    }
    return static_cast<std::int32_t>(~crc);
}

} // namespace selfupdate
