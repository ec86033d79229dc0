#include "ui/WaveList.h"

#include "ui/UiResources.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>

namespace ui {

namespace {

// In the order of the message sounds: warning, error, ok.
constexpr const char* kSoundFiles[] = {":/sounds/warning.wav", ":/sounds/error.wav",
                                       ":/sounds/ok.wav"};

WaveData Load(const char* path) {
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return ParseWave(file.readAll()).value_or(WaveData{});
}

} // namespace

WaveList::WaveList(QObject* parent) : QObject(parent) {
    InitUiResources();
    for (const char* path : kSoundFiles) {
        waves_.push_back(Load(path));
    }
}

WaveList::~WaveList() {
    Stop();
}

void WaveList::Stop() {
    if (sink_) {
        sink_->stop();
        sink_.reset();
    }
    playing_.reset();
}

bool WaveList::Play(int index) {
    if (index < 0 || index >= count()) {
        return false;
    }
    lastRequested_ = index;
    Stop();
    const WaveData& sound = wave(index);
    if (sound.samples.isEmpty() || sound.bitsPerSample != 16) {
        return false;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(sound.sampleRate);
    format.setChannelCount(sound.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        return false;
    }
    playing_ = std::make_unique<QBuffer>();
    playing_->setData(sound.samples);
    playing_->open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->start(playing_.get());
    return true;
}

} // namespace ui
