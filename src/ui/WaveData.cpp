/*
 * Walks the RIFF chunks from offset 12 in file order. It takes channels, rate and bit depth from
 * the first "fmt " chunk and returns at the first "data" chunk. All multi-byte fields are
 * little-endian, and any malformed header or chunk gives nothing.
 */
#include "ui/WaveData.h"

#include <QtEndian>

namespace ui {

namespace {

quint32 U32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}

quint16 U16(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}

} // namespace

std::optional<WaveData> ParseWave(const QByteArray& file) {
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE") {
        return std::nullopt;
    }
    WaveData wave;
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const QByteArray id = file.mid(at, 4);
        const qsizetype size = static_cast<qsizetype>(U32(file, at + 4));
        const qsizetype body = at + 8;
        // Rejects a chunk that claims more bytes than remain. Comparing against file.size() − body
        // avoids computing body + size.
        if (size > file.size() - body) {
            return std::nullopt;
        }
        if (id == "fmt ") {
            // Fewer than 16 bytes cannot hold the fields read below, so the chunk is rejected.
            if (size < 16 || U16(file, body) != 1) { // 1: uncompressed PCM
                return std::nullopt;
            }
            wave.channels = U16(file, body + 2);
            wave.sampleRate = static_cast<int>(U32(file, body + 4));
            wave.bitsPerSample = U16(file, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            // A "data" chunk that comes before any "fmt " chunk is rejected.
            if (!haveFormat) {
                return std::nullopt;
            }
            wave.samples = file.mid(body, size);
            return wave;
        }
        // Example: a 17-byte chunk at 12 makes the next header start at 12 + 8 + 17 + 1 = 38.
        at = body + size + (size & 1); // chunks are padded to even sizes
    }
    // The chunks ran out without a "data" chunk.
    return std::nullopt;
}

} // namespace ui
