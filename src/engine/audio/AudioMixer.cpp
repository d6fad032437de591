#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

VoiceSettings Clamped(VoiceSettings s) {
    s.volume = std::isfinite(s.volume) ? std::clamp(s.volume, 0.0f, 1.0f) : 0.0f;
    s.pitch = std::isfinite(s.pitch) ? std::clamp(s.pitch, 0.0f, 8.0f) : 1.0f;
    return s;
}

}  // namespace

AudioMixer::AudioMixer(int outputRate) : _outputRate(outputRate > 0 ? outputRate : AudioClip::kSampleRate) {}

void AudioMixer::SetOutputRate(int rate) {
    std::lock_guard lock(_mutex);
    if (rate > 0) _outputRate = rate;
}

int AudioMixer::OutputRate() const {
    std::lock_guard lock(_mutex);
    return _outputRate;
}

VoiceId AudioMixer::AddVoice(std::shared_ptr<const AudioClip> clip, VoiceSettings settings) {
    std::lock_guard lock(_mutex);
    VoiceId id = _nextId++;
    if (_nextId == 0) _nextId = 1;
    _voices[id] = Voice{std::move(clip), Clamped(settings)};
    return id;
}

VoiceId AudioMixer::Start(std::shared_ptr<const AudioClip> clip, VoiceSettings settings) {
    VoiceId id = AddVoice(std::move(clip), settings);
    Play(id);
    return id;
}

void AudioMixer::RemoveVoice(VoiceId id) {
    std::lock_guard lock(_mutex);
    _voices.erase(id);
}

bool AudioMixer::HasVoice(VoiceId id) const {
    std::lock_guard lock(_mutex);
    return _voices.contains(id);
}

void AudioMixer::SetClip(VoiceId id, std::shared_ptr<const AudioClip> clip) {
    std::lock_guard lock(_mutex);
    if (auto it = _voices.find(id); it != _voices.end()) {
        it->second.clip = std::move(clip);
        it->second.state = State::Stopped;
        it->second.position = 0;
    }
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
    std::lock_guard lock(_mutex);
    if (auto it = _voices.find(id); it != _voices.end()) it->second.settings.loop = loop;
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
    std::lock_guard lock(_mutex);
    if (auto it = _voices.find(id); it != _voices.end()) {
        it->second.settings.volume = volume;
        it->second.settings = Clamped(it->second.settings);
    }
}

void AudioMixer::SetPitch(VoiceId id, float pitch) {
    std::lock_guard lock(_mutex);
    if (auto it = _voices.find(id); it != _voices.end()) {
        it->second.settings.pitch = pitch;
        it->second.settings = Clamped(it->second.settings);
    }
}

VoiceSettings AudioMixer::Settings(VoiceId id) const {
    std::lock_guard lock(_mutex);
    auto it = _voices.find(id);
    return it != _voices.end() ? it->second.settings : VoiceSettings{};
}

void AudioMixer::Play(VoiceId id) {
    std::lock_guard lock(_mutex);
    auto it = _voices.find(id);
    if (it == _voices.end()) return;
    Voice& v = it->second;
    v.position = 0;
    // Without a clip (or with an empty one) there is nothing to play: it ends at once.
    v.state = v.clip && v.clip->Frames() > 0 ? State::Playing : State::Stopped;
}

void AudioMixer::Stop(VoiceId id) {
    std::lock_guard lock(_mutex);
    if (auto it = _voices.find(id); it != _voices.end()) {
        it->second.state = State::Stopped;
        it->second.position = 0;
    }
}

void AudioMixer::Pause(VoiceId id) {
    std::lock_guard lock(_mutex);
    if (auto it = _voices.find(id); it != _voices.end() && it->second.state == State::Playing)
        it->second.state = State::Paused;
}

void AudioMixer::Unpause(VoiceId id) {
    std::lock_guard lock(_mutex);
    if (auto it = _voices.find(id); it != _voices.end() && it->second.state == State::Paused)
        it->second.state = State::Playing;
}

bool AudioMixer::IsPlaying(VoiceId id) const {
    std::lock_guard lock(_mutex);
    auto it = _voices.find(id);
    return it != _voices.end() && it->second.state == State::Playing;
}

bool AudioMixer::IsPaused(VoiceId id) const {
    std::lock_guard lock(_mutex);
    auto it = _voices.find(id);
    return it != _voices.end() && it->second.state == State::Paused;
}

double AudioMixer::Position(VoiceId id) const {
    std::lock_guard lock(_mutex);
    auto it = _voices.find(id);
    if (it == _voices.end() || !it->second.clip) return 0;
    return it->second.position / it->second.clip->SampleRate();
}

void AudioMixer::SetPosition(VoiceId id, double seconds) {
    std::lock_guard lock(_mutex);
    auto it = _voices.find(id);
    if (it == _voices.end() || !it->second.clip || !std::isfinite(seconds)) return;
    Voice& v = it->second;
    const double frames = static_cast<double>(v.clip->Frames());
    v.position = std::clamp(seconds * v.clip->SampleRate(), 0.0, std::max(0.0, frames - 1));
}

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard lock(_mutex);
    _master = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

float AudioMixer::MasterVolume() const {
    std::lock_guard lock(_mutex);
    return _master;
}

void AudioMixer::Move(Voice& v, double frames) {
    const double length = static_cast<double>(v.clip->Frames());
    v.position += frames;
    if (v.position < length) return;
    if (v.settings.loop) {
        v.position = std::fmod(v.position, length);
    } else {
        v.state = State::Stopped;
        v.position = 0;
    }
}

void AudioMixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    std::lock_guard lock(_mutex);
    for (auto& [id, v] : _voices) {
        if (v.state != State::Playing) continue;
        const AudioClip& clip = *v.clip;
        const std::int64_t length = clip.Frames();
        const double step = static_cast<double>(v.settings.pitch) * clip.SampleRate() / _outputRate;
        const float volume = v.settings.volume;
        if (!clip.Ready()) {  // still being made: silent, but on time, as if it were playing
            Move(v, step * frames);
            continue;
        }
        for (int i = 0; i < frames; ++i) {
            // Linear interpolation between the two neighbouring frames; a loop reads across its
            // seam, a one-shot fades into its last frame.
            const auto frame = static_cast<std::int64_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(frame));
            std::int64_t next = frame + 1;
            if (next >= length) next = v.settings.loop ? 0 : length - 1;
            for (int c = 0; c < 2; ++c) {
                float a = clip.At(frame, c);
                float b = clip.At(next, c);
                out[i * 2 + c] += (a + (b - a) * frac) * volume;
            }
            Move(v, step);
            if (v.state != State::Playing) break;
        }
    }
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i] * _master, -1.0f, 1.0f);
}

void AudioMixer::Advance(double seconds) {
    if (!(seconds > 0)) return;
    std::lock_guard lock(_mutex);
    for (auto& [id, v] : _voices) {
        if (v.state == State::Playing) Move(v, seconds * v.settings.pitch * v.clip->SampleRate());
    }
}

int AudioMixer::PlayingCount() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(),
                                          [](const auto& e) { return e.second.state == State::Playing; }));
}

int AudioMixer::VoiceCount() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_voices.size());
}

}  // namespace sky
