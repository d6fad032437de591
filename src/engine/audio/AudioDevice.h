// Where the mixer's sound goes. SdlAudioDevice plays it on the sound card from SDL's audio
// thread; NullAudioDevice plays nothing and moves the voices on by game time, so clip ends and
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

protected:
    AudioMixer& _mixer;
};

// Opens the default output as 32-bit float stereo and pulls blocks from the mixer. When the
// audio system or the device cannot be opened it logs a warning and behaves as NullAudioDevice.
class SdlAudioDevice final : public AudioDevice {
public:
    explicit SdlAudioDevice(AudioMixer& mixer);
    ~SdlAudioDevice() override;

    void Advance(double gameDeltaSeconds) override;
    void SetPaused(bool paused) override;
    bool IsSilent() const override { return _device == 0; }

private:
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t _device = 0;  // SDL_AudioDeviceID; 0 while silent
    bool _paused = false;
    bool _subsystem = false;
};

class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(AudioMixer& mixer) : AudioDevice(mixer) {}

    void Advance(double gameDeltaSeconds) override { _mixer.Advance(gameDeltaSeconds); }
    bool IsSilent() const override { return true; }
};

}  // namespace sky
