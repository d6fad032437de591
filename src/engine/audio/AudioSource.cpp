/*
 * Plays one clip through a single mixer voice, set up from the component's fields. The first Play
 * creates the voice, later plays reuse it, and OnDestroy removes it. Play and Refresh copy loop,
 * volume and pitch to the voice, so a change to those fields is not heard until one of them runs.
 * With no game object or audio system, playback calls do nothing.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/EventLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace sky {

AudioSource::~AudioSource() = default;

void AudioSource::Fields(FieldVisitor& v) {
    v.Field("loop", loop);
    v.Field("volume", volume, {0, 1});
    v.Field("pitch", pitch, {0, 8});
    v.Field("playOnAwake", playOnAwake);
}

AudioMixer* AudioSource::Mixer() const {
    if (!gameObject()) return nullptr;
    auto* audio = world().GetSystem<AudioSystem>();
    return audio ? &audio->mixer() : nullptr;
}

void AudioSource::Play() {
    AudioMixer* mixer = Mixer();
    if (!mixer || !clip) return;
    VoiceSettings s{loop, std::clamp(volume, 0.0f, 1.0f), std::clamp(pitch, 0.0f, 8.0f)};
    // A voice id the mixer no longer knows is replaced, because calls on an unknown id are ignored
    // and the sound would stay silent.
    if (!voice_ || !mixer->HasVoice(voice_)) voice_ = mixer->AddVoice(clip, s);
    else {
        mixer->SetClip(voice_, clip);
        mixer->SetLoop(voice_, s.loop);
        mixer->SetVolume(voice_, s.volume);
        mixer->SetPitch(voice_, s.pitch);
    }
    mixer->Play(voice_);
    EventLog::Emit("sound", {{"name", clip->Name()}, {"loop", loop}});
}

void AudioSource::Refresh() {
    if (AudioMixer* mixer = Mixer(); mixer && voice_) {
        mixer->SetLoop(voice_, loop);
        mixer->SetVolume(voice_, std::clamp(volume, 0.0f, 1.0f));
        mixer->SetPitch(voice_, std::clamp(pitch, 0.0f, 8.0f));
    }
}

void AudioSource::Stop() {
    if (AudioMixer* mixer = Mixer(); mixer && voice_) mixer->Stop(voice_);
}

void AudioSource::Pause() {
    if (AudioMixer* mixer = Mixer(); mixer && voice_) mixer->Pause(voice_);
}

void AudioSource::UnPause() {
    if (AudioMixer* mixer = Mixer(); mixer && voice_) mixer->Unpause(voice_);
}

bool AudioSource::isPlaying() const {
    AudioMixer* mixer = Mixer();
    return mixer && voice_ && mixer->IsPlaying(voice_);
}

double AudioSource::time() const {
    AudioMixer* mixer = Mixer();
    return mixer && voice_ ? mixer->Position(voice_) : 0;
}

void AudioSource::Start() {
    if (playOnAwake) Play();
}

// Stopping rewinds but keeps the voice, so a later Play can reuse it.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    // The voice shares ownership of its clip, so leaving it in the mixer would keep the clip's
    // samples in memory.
    if (AudioMixer* mixer = Mixer(); mixer && voice_) mixer->RemoveVoice(voice_);
    voice_ = 0;
}

SKY_REGISTER_COMPONENT(AudioSource);

}  // namespace sky
