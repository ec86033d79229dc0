// The message sounds, compiled in and played from memory. Starting a sound stops the one
// still playing; without an audio output nothing is heard and nothing fails. Nothing is
// read and no audio output is opened before the first sound is asked for.
#pragma once

#include "ui/SoundOutput.h"
#include "ui/WaveData.h"

#include <QObject>
#include <array>
#include <memory>
#include <optional>

namespace ui {

class WaveList : public QObject {
    Q_OBJECT
public:
    explicit WaveList(QObject* parent = nullptr);
    ~WaveList() override;

    static constexpr int kCount = 3; // warning, error, ok

    int count() const { return kCount; }
    // The sound's data, read from the resources on first use.
    const WaveData& wave(int index) const;

    // Starts sound `index` asynchronously; false when it cannot be heard.
    bool Play(int index);
    void Stop();

    // The last sound asked for, -1 before the first.
    int lastRequested() const { return lastRequested_; }
    // Whether the audio output has been loaded (it is, from the first Play on).
    bool outputLoaded() const { return outputTried_; }

private:
    SoundOutput* Output();

    mutable std::array<std::optional<WaveData>, kCount> waves_;
    std::unique_ptr<SoundOutput> output_;
    bool outputTried_ = false;
    int lastRequested_ = -1;
};

} // namespace ui
