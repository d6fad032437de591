// Where the mixer's sound goes. The platform's output (engine/platform/<platform>/*AudioDevice.cpp;
// on the desktop SDL's audio thread) plays it on the sound card; NullAudioDevice plays nothing and moves the voices on by game time, so clip ends and
// IsPlaying behave the same in headless runs and tests as with a speaker.
//
// The game calls Advance(gameDeltaSeconds) once per frame whichever device it has. The mixer
// must outlive the device.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/audio/AudioMixer.h"

namespace sky {

class AudioDevice {
public:
    explicit AudioDevice(AudioMixer& mixer) : _mixer(mixer) {}
    virtual ~AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // One frame has passed: gameDeltaSeconds scaled by the game's time scale, runDeltaSeconds
    // the run clock's (wall or headless frame time), which a speaker follows.
    virtual void Advance(double gameDeltaSeconds, double runDeltaSeconds) = 0;
    // While paused nothing reaches the speaker and the mixer stands still.
    virtual void SetPaused(bool) {}

    // True when nothing reaches a speaker and playback follows Advance.
    virtual bool IsSilent() const = 0;
    // Ends what the device writes, if anything; false when that could not be written.
    virtual bool Finish() { return true; }

    AudioMixer& Mixer() { return _mixer; }

    // The sound card when wanted and available, else the silent device; with a wavFile, the
    // device that writes the mix there instead.
    static std::unique_ptr<AudioDevice> Open(AudioMixer& mixer, bool wantSound, const std::filesystem::path& wavFile = {});
    // The platform's sound output. When it cannot be opened it says so in one info line and
    // behaves as NullAudioDevice (IsSilent).
    static std::unique_ptr<AudioDevice> OpenOutput(AudioMixer& mixer);

protected:
    AudioMixer& _mixer;
};

class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(AudioMixer& mixer) : AudioDevice(mixer) {}

    void Advance(double gameDeltaSeconds, double) override { _mixer.Advance(gameDeltaSeconds); }
    bool IsSilent() const override { return true; }
};

// Mixes as a speaker would, in step with the run clock, and writes the sound to a 16-bit stereo
// WAV file at the mixer's rate: a headless run's recording, for bug reports and tests. A file
// that cannot be written is logged once as an error and the device plays silently.
class WavFileAudioDevice final : public AudioDevice {
public:
    WavFileAudioDevice(AudioMixer& mixer, const std::filesystem::path& file);
    ~WavFileAudioDevice() override;  // finishes the file if Finish was not called

    void Advance(double gameDeltaSeconds, double runDeltaSeconds) override;
    void SetPaused(bool paused) override { _paused = paused; }
    bool IsSilent() const override { return true; }
    // Completes the header and closes the file; what comes after is not written. False (and
    // logged as an error) when the file could not be written.
    bool Finish() override;
    std::int64_t FramesWritten() const { return _frames; }

private:
    void WriteHeader();

    std::filesystem::path _path;
    std::ofstream _out;
    double _owed = 0;  // frames of run time not yet mixed
    std::int64_t _frames = 0;
    bool _paused = false;
    bool _finished = false, _ok = true;
};

}  // namespace sky
