/*
 * Mixes voices into interleaved stereo floats, each voice being a shared clip with settings, a
 * state and a position counted in clip frames. Control calls and mixing take the same mutex, so
 * the game can change voices while an audio thread mixes. Mix sums the voices, applies the master
 * volume and then runs the sum through the master bus, a limiter with a short delay. Advance moves
 * the voices by time alone, for devices that play nothing. Both ways of moving go through Move,
 * which decides when a voice loops or ends.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

// The finite test comes first because clamp lets NaN through. A bad volume becomes silence and a
// bad pitch becomes normal speed; a pitch of 0 is allowed and holds the voice where it is.
VoiceSettings Clamped(VoiceSettings s) {
    s.volume = std::isfinite(s.volume) ? std::clamp(s.volume, 0.0f, 1.0f) : 0.0f;
    s.pitch = std::isfinite(s.pitch) ? std::clamp(s.pitch, 0.0f, 8.0f) : 1.0f;
    return s;
}

}  // namespace

MasterBus::MasterBus(int rate) { SetRate(rate); }

void MasterBus::SetRate(int rate) {
    // Attack: the gain has come within 1% of its target when the loud frame leaves the delay.
    _attack = 1.0f - std::exp(-5.0f / kLookahead);
    // A time constant of 0.15 seconds: at 44100 that is 6615 frames, in which the gain recovers
    // about 63% of the way to its target.
    _release = 1.0f - std::exp(-1.0f / (0.15f * static_cast<float>(rate > 0 ? rate : AudioClip::kSampleRate)));
}

// Each frame goes into a ring and comes out kLookahead frames later, while the gain already
// follows the loudest frame still inside. That gives the gain time to fall before the loud frame
// is heard. Ring, queue and gain persist between calls, so block boundaries make no difference.
void MasterBus::Process(float* samples, int frames) {
    // One slot more than the delay, because the newest frame is stored before the oldest is read.
    constexpr int kSlots = kLookahead + 1;
    for (int i = 0; i < frames; ++i) {
        float* frame = samples + static_cast<std::ptrdiff_t>(i) * 2;
        // A NaN let in here would reach the gain and stay there, spoiling all later output.
        const float l = std::isfinite(frame[0]) ? frame[0] * kHeadroom : 0.0f;
        const float r = std::isfinite(frame[1]) ? frame[1] * kHeadroom : 0.0f;
        const float level = std::max(std::fabs(l), std::fabs(r));
        _delay[_slot * 2] = l;
        _delay[_slot * 2 + 1] = r;
        _level[_slot] = level;
        // Sliding maximum over the frames in the delay: drop the slot leaving it, and every
        // quieter slot behind which the new one stands.
        if (_queueSize > 0 && _maxQueue[_queueHead] == _slot) {
            _queueHead = (_queueHead + 1) % kSlots;
            --_queueSize;
        }
        while (_queueSize > 0 && _level[_maxQueue[(_queueHead + _queueSize - 1) % kSlots]] <= level) --_queueSize;
        // The queue holds slots whose levels fall from head to tail, so the head is always the
        // loudest. Levels 0.3, 0.9, 0.5 leave 0.9 and 0.5: the 0.3 can never be the peak again
        // once 0.9 has come in after it.
        _maxQueue[(_queueHead + _queueSize) % kSlots] = _slot;
        ++_queueSize;
        _slot = (_slot + 1) % kSlots;
        // The oldest frame in the window leaves the delay now.
        const float outL = _delay[_slot * 2], outR = _delay[_slot * 2 + 1];

        const float peak = _level[_maxQueue[_queueHead]];
        // A peak at twice kThreshold gives a target of 0.5; anything at or below it gives 1, no
        // reduction.
        const float target = peak > kThreshold ? kThreshold / peak : 1.0f;
        // Falls at the attack rate and recovers at the much slower release rate.
        _gain += (target - _gain) * (target < _gain ? _attack : _release);
        // The gain only approaches its target, so a little can still stand above kThreshold. This
        // bends that excess smoothly towards kCeiling and leaves quieter samples untouched.
        auto round = [](float x) {
            const float a = std::fabs(x);
            if (a <= kThreshold) return x;
            return std::copysign(kThreshold + (kCeiling - kThreshold) * std::tanh((a - kThreshold) / (kCeiling - kThreshold)), x);
        };
        frame[0] = round(outL * _gain);
        frame[1] = round(outR * _gain);
    }
}

AudioMixer::AudioMixer(int outputRate)
    : _outputRate(outputRate > 0 ? outputRate : AudioClip::kSampleRate), _bus(_outputRate) {}

void AudioMixer::SetOutputRate(int rate) {
    std::lock_guard lock(_mutex);
    if (rate > 0) {
        _outputRate = rate;
        _bus.SetRate(rate);
    }
}

int AudioMixer::OutputRate() const {
    std::lock_guard lock(_mutex);
    return _outputRate;
}

VoiceId AudioMixer::AddVoice(std::shared_ptr<const AudioClip> clip, VoiceSettings settings) {
    std::lock_guard lock(_mutex);
    VoiceId id = _nextId++;
    // When the counter wraps round, 0 is skipped.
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

// The voice stops because its position counts frames of the old clip. Stopping also keeps the rule
// that a playing or paused voice has a clip, which mixing relies on when it dereferences the
// pointer without a check; the new clip may be null.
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
    // The position is in the clip's own frames, so the clip's rate applies, not the output's:
    // frame 22050 at 44100 is 0.5 seconds.
    return it->second.position / it->second.clip->SampleRate();
}

void AudioMixer::SetPosition(VoiceId id, double seconds) {
    std::lock_guard lock(_mutex);
    auto it = _voices.find(id);
    if (it == _voices.end() || !it->second.clip || !std::isfinite(seconds)) return;
    Voice& v = it->second;
    const double frames = static_cast<double>(v.clip->Frames());
    // Kept on a real frame: 60 seconds into a two-second clip at 44100 lands on frame 88199. The
    // state is left alone, so seeking neither starts nor stops the voice.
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

// Call with the lock held and a clip that is not empty; Play refuses empty ones, so the length is
// above 0.
void AudioMixer::Move(Voice& v, double frames) {
    const double length = static_cast<double>(v.clip->Frames());
    v.position += frames;
    if (v.position < length) return;
    if (v.settings.loop) {
        // One step may pass the end several times over: position 98 plus 205 in a clip of 100
        // frames is 303, which lands on 3.
        v.position = std::fmod(v.position, length);
    } else {
        v.state = State::Stopped;
        v.position = 0;
    }
}

void AudioMixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    MixVoices(out, frames);
    // Taken only now because MixVoices locks for itself; the bus needs the lock too, as
    // SetOutputRate changes its rates.
    std::lock_guard lock(_mutex);
    _bus.Process(out, frames);
}

void AudioMixer::MixVoices(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    std::lock_guard lock(_mutex);
    for (auto& [id, v] : _voices) {
        if (v.state != State::Playing) continue;
        const AudioClip& clip = *v.clip;
        const std::int64_t length = clip.Frames();
        // Clip frames per output frame: a 22050 clip at pitch 2 with output at 44100 gives a step
        // of 1.
        const double step = static_cast<double>(v.settings.pitch) * clip.SampleRate() / _outputRate;
        const float volume = v.settings.volume;
        // The test also keeps At from waiting for samples below, which would block with the lock
        // held.
        if (!clip.Ready()) {  // still being made: silent; music keeps its time, an effect waits
            if (clip.KeepsTime()) Move(v, step * frames);
            continue;
        }
        for (int i = 0; i < frames; ++i) {
            // Linear interpolation between the two neighbouring frames; a loop reads across its
            // seam, a one-shot fades into its last frame.
            const auto frame = static_cast<std::int64_t>(v.position);
            // At position 10.25 the fraction is 0.25, so neighbours of 0.4 and 0.8 give 0.5.
            const float frac = static_cast<float>(v.position - static_cast<double>(frame));
            std::int64_t next = frame + 1;
            if (next >= length) next = v.settings.loop ? 0 : length - 1;
            for (int c = 0; c < 2; ++c) {
                float a = clip.At(frame, c);
                float b = clip.At(next, c);
                out[i * 2 + c] += (a + (b - a) * frac) * volume;
            }
            Move(v, step);
            // A one-shot that ends inside the block leaves the rest of it to the other voices.
            // Move has set its position to 0, so going on would play its beginning again.
            if (v.state != State::Playing) break;
        }
    }
    // The sum may pass 1.0 here when several voices are loud; the bus deals with that afterwards.
    for (int i = 0; i < frames * 2; ++i) out[i] *= _master;
}

// Half a second at pitch 1 moves a 44100 clip by 22050 frames; the output rate plays no part.
// Unlike mixing, this does not look at Ready, so short pending clips move on too.
void AudioMixer::Advance(double seconds) {
    if (!(seconds > 0)) return;
    std::lock_guard lock(_mutex);
    for (auto& [id, v] : _voices) {
        if (v.state == State::Playing) Move(v, seconds * v.settings.pitch * v.clip->SampleRate());
    }
}

// The list shares ownership, so a clip stays alive during the wait even if its voice is removed
// meanwhile.
void AudioMixer::WaitForClips() const {
    std::vector<std::shared_ptr<const AudioClip>> pending;
    {
        std::lock_guard lock(_mutex);
        for (auto& [id, v] : _voices)
            if (v.state == State::Playing && !v.clip->Ready()) pending.push_back(v.clip);
    }
    for (auto& clip : pending) clip->Samples();  // waits outside the lock: the worker may be filling it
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
