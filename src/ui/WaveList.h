// The message sounds, compiled in and played from memory. Starting a sound stops the one
// still playing; without an audio output nothing is heard and nothing fails.
#pragma once

#include "ui/WaveData.h"

#include <QBuffer>
#include <QObject>
#include <memory>
#include <vector>

class QAudioSink;

namespace ui {

class WaveList : public QObject {
    Q_OBJECT
public:
    explicit WaveList(QObject* parent = nullptr);
    ~WaveList() override;

    int count() const { return static_cast<int>(waves_.size()); }
    const WaveData& wave(int index) const { return waves_[static_cast<size_t>(index)]; }

    // Starts sound `index` asynchronously; false when it cannot be heard.
    bool Play(int index);
    void Stop();

    // The last sound asked for, -1 before the first.
    int lastRequested() const { return lastRequested_; }

private:
    std::vector<WaveData> waves_;
    std::unique_ptr<QAudioSink> sink_;
    std::unique_ptr<QBuffer> playing_;
    int lastRequested_ = -1;
};

} // namespace ui
