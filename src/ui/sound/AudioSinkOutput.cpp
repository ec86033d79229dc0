// The sound module: plays a wave from memory on the default audio output through Qt
// Multimedia. Loaded by WaveList on the first sound.
#include "ui/SoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include <memory>

namespace {

class AudioSinkOutput : public ui::SoundOutput {
public:
    ~AudioSinkOutput() override { Stop(); }

    bool Play(const ui::WaveData& wave) override {
        Stop();
        if (wave.samples.isEmpty() || wave.bitsPerSample != 16) {
            return false;
        }
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            return false;
        }
        QAudioFormat format;
        format.setSampleRate(wave.sampleRate);
        format.setChannelCount(wave.channels);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format)) {
            return false;
        }
        playing_ = std::make_unique<QBuffer>();
        playing_->setData(wave.samples); // shares the bytes, copies nothing
        playing_->open(QIODevice::ReadOnly);
        sink_ = std::make_unique<QAudioSink>(device, format);
        sink_->start(playing_.get());
        return sink_->error() == QAudio::NoError;
    }

    void Stop() override {
        if (sink_) {
            sink_->stop();
            sink_.reset();
        }
        playing_.reset();
    }

private:
    std::unique_ptr<QAudioSink> sink_;
    std::unique_ptr<QBuffer> playing_;
};

} // namespace

extern "C" Q_DECL_EXPORT ui::SoundOutput* tessalune_new_sound_output() {
    return new AudioSinkOutput;
}
