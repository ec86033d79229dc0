/*
 * Keeps the three message sounds. Each is loaded from the Qt resources on its first wave() call
 * and then cached. The sound output module is loaded once, at the first Play. Play records the
 * index, then hands the cached wave to that output. The destructor stops any sound still playing.
 */
#include "ui/WaveList.h"

#include "ui/UiResources.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibrary>

namespace ui {

namespace {

// In the order of the message sounds: warning, error, ok.
constexpr const char* kSoundFiles[WaveList::kCount] = {":/sounds/warning.wav", ":/sounds/error.wav",
                                                       ":/sounds/ok.wav"};

// A missing or unparsable resource yields an empty WaveData. It is cached like a good one, so the
// file is not read again.
WaveData Load(const char* path) {
    InitUiResources();
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return ParseWave(file.readAll()).value_or(WaveData{});
}

// The sound module beside the executable; nothing when it is missing or cannot be loaded.
std::unique_ptr<SoundOutput> LoadSoundModule() {
    // QLibrary adds the platform's library suffix to this base name.
    QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/tessalune_sound"));
    const auto create = reinterpret_cast<NewSoundOutput>(module.resolve(kNewSoundOutputSymbol));
    // Null when the library or its factory symbol cannot be found.
    return std::unique_ptr<SoundOutput>(create ? create() : nullptr);
}

} // namespace

WaveList::WaveList(QObject* parent) : QObject(parent) {}

WaveList::~WaveList() {
    Stop();
}

const WaveData& WaveList::wave(int index) const {
    // The index must be in 0..kCount−1; Play checks this before calling.
    std::optional<WaveData>& slot = waves_[static_cast<size_t>(index)];
    if (!slot) {
        slot = Load(kSoundFiles[index]);
    }
    return *slot;
}

SoundOutput* WaveList::Output() {
    // The flag records the attempt even when it fails, so a missing module is looked for only
    // once.
    if (!outputTried_) {
        outputTried_ = true;
        output_ = LoadSoundModule();
    }
    return output_.get();
}

void WaveList::Stop() {
    if (output_) {
        output_->Stop();
    }
}

bool WaveList::Play(int index) {
    if (index < 0 || index >= count()) {
        return false;
    }
    // Recorded even when no output exists and nothing is heard.
    lastRequested_ = index;
    SoundOutput* output = Output();
    return output && output->Play(wave(index));
}

} // namespace ui
