// Sound for the running world: the mixer, the device it plays on (the sound card, or a silent
// device whose playback follows game time), and the bank of named clips. Registers the audio
// kind with the resource store, so "Audios/<name>" loads a clip.
#pragma once

#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/World.h"

namespace sky {

class AudioSystem final : public WorldSystem {
public:
    // wantSound: try the sound card; otherwise (headless runs, tests) play silently. A wavFile
    // takes the mix instead of the sound card (see WavFileAudioDevice).
    AudioSystem(World& world, std::filesystem::path contentDir, bool wantSound, const std::filesystem::path& wavFile = {});
    ~AudioSystem() override;

    AudioMixer& mixer() { return mixer_; }
    AudioDevice& device() { return *device_; }
    SoundBank& bank() { return bank_; }

    void EndFrame() override;
    // Ends a recording (--audio-out); false when it could not be written.
    bool Finish() { return device_->Finish(); }

private:
    World& world_;
    AudioMixer mixer_;
    SoundBank bank_;
    std::unique_ptr<AudioDevice> device_;
};

}  // namespace sky
