// The parts of a PCM WAVE file that playback needs, read from bytes in memory.
#pragma once

#include <QByteArray>
#include <optional>

namespace ui {

struct WaveData {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    QByteArray samples; // the "data" chunk
};

// Nothing when the bytes are not an uncompressed PCM RIFF/WAVE file.
std::optional<WaveData> ParseWave(const QByteArray& file);

} // namespace ui
