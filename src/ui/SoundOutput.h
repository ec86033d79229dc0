// The audio output behind the message sounds. It lives in a module of its own
// (tessalune_sound, beside the executable) that is loaded on the first sound, so the
// program starts without the audio stack and runs silently where the module or an audio
// device is missing.
#pragma once

#include "ui/WaveData.h"

namespace ui {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts `wave` asynchronously from memory, stopping a sound still playing; false when
    // it cannot be heard (no audio device, or a format the device refuses). `wave` must
    // outlive the sound.
    virtual bool Play(const WaveData& wave) = 0;
    virtual void Stop() = 0;
};

// The module's entry: a new output, owned by the caller.
using NewSoundOutput = SoundOutput* (*)();
inline constexpr char kNewSoundOutputSymbol[] = "tessalune_new_sound_output";

} // namespace ui
