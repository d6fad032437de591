// Where the mixer's sound goes. The platform's output (engine/platform/<platform>/*AudioDevice.cpp;
// on the desktop SDL's audio thread) plays it on the sound card; NullAudioDevice plays nothing and moves the voices on by game time, so clip ends and
// IsPlaying behave the same in headless runs and tests as with a speaker.
//
// The game calls Advance(gameDeltaSeconds) once per frame whichever device it has. The mixer
// must outlive the device.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioMixer.h"

namespace sky {

class AudioDevice {
public:
    explicit AudioDevice(AudioMixer& mixer) : _mixer(mixer) {}
    virtual ~AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // One frame of game time has passed (already scaled by the game's time scale).
    virtual void Advance(double gameDeltaSeconds) = 0;
    // While paused nothing reaches the speaker and the mixer stands still.
    virtual void SetPaused(bool) {}

    // True when nothing reaches a speaker and playback follows Advance.
    virtual bool IsSilent() const = 0;

    AudioMixer& Mixer() { return _mixer; }

    // The sound card when wanted and available, else the silent device.
    static std::unique_ptr<AudioDevice> Open(AudioMixer& mixer, bool wantSound);
    // The platform's sound output. When it cannot be opened it says so in one info line and
    // behaves as NullAudioDevice (IsSilent).
    static std::unique_ptr<AudioDevice> OpenOutput(AudioMixer& mixer);

protected:
    AudioMixer& _mixer;
};

class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(AudioMixer& mixer) : AudioDevice(mixer) {}

    void Advance(double gameDeltaSeconds) override { _mixer.Advance(gameDeltaSeconds); }
    bool IsSilent() const override { return true; }
};

inline std::unique_ptr<AudioDevice> AudioDevice::Open(AudioMixer& mixer, bool wantSound) {
    if (!wantSound) return std::make_unique<NullAudioDevice>(mixer);
    return OpenOutput(mixer);
}

}  // namespace sky
