// A sound emitter on an object: one clip, played through the world's mixer.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace sky {

class AudioSource final : public Component {
    SKY_COMPONENT(AudioSource)
public:
    ~AudioSource() override;

    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float volume = 1;
    float pitch = 1;
    bool playOnAwake = false;  // the game starts every sound itself

    void Fields(FieldVisitor& v) override;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    // Seconds into the clip.
    double time() const;
    double clipLength() const { return clip ? clip->Length() : 0; }
    // Applies volume/pitch/loop changed on the fields to a sound already playing.
    void Refresh();

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    class AudioMixer* Mixer() const;
    VoiceId voice_ = 0;
};

}  // namespace sky
