// Voices playing clips, summed into stereo. The audio device's thread calls Mix (or, on the
// silent device, the game calls Advance with game time); the game thread starts, stops and
// adjusts voices. One mutex guards both sides; a voice call never blocks for longer than one
// mix block.
//
// A voice is an audio source's playhead: it keeps its clip and settings between plays.
// Play starts from the beginning, Stop rewinds, Pause holds the position, Unpause resumes.
// A voice that runs off the end of its clip without looping stops and rewinds by itself.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace sky {

using VoiceId = std::uint32_t;  // 0 is never a voice

// The last stage before the speaker: a fixed headroom for the voices, then a look-ahead peak
// limiter, so that sounds piling up get quieter for a moment instead of clipping. Below its
// threshold it only scales (every sound keeps its volume relative to the others); it delays the
// sound by kLookahead frames (about 3 ms). Output never passes kCeiling.
class MasterBus {
public:
    static constexpr float kHeadroom = 0.7079458f;  // -3 dB
    static constexpr float kThreshold = 0.8413951f;  // -1.5 dBFS: the limiter holds peaks here
    static constexpr float kCeiling = 0.9225714f;    // -0.7 dBFS: what a leftover overshoot is rounded off to
    static constexpr int kLookahead = 128;

    explicit MasterBus(int rate = AudioClip::kSampleRate);
    void SetRate(int rate);
    // Processes frames stereo frames in place.
    void Process(float* samples, int frames);
    float Gain() const { return _gain; }  // the limiter's gain now: 1 when it is not working

private:
    float _attack = 0, _release = 0;  // smoothing coefficients per frame
    float _gain = 1;
    std::array<float, 2 * (kLookahead + 1)> _delay{};
    std::array<float, kLookahead + 1> _level{};  // each delayed frame's louder channel
    std::array<int, kLookahead + 1> _maxQueue{};  // frame slots in falling level: the window's maximum first
    int _queueHead = 0, _queueSize = 0;
    int _slot = 0;
};

struct VoiceSettings {
    bool loop = false;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback rate: 2 plays twice as fast and an octave higher; 0..8
};

class AudioMixer {
public:
    explicit AudioMixer(int outputRate = AudioClip::kSampleRate);

    // Output sample rate of Mix, set by the device once it knows what it got.
    void SetOutputRate(int rate);
    int OutputRate() const;

    // Voices. Every call with an unknown id does nothing and answers false / 0.
    VoiceId AddVoice(std::shared_ptr<const AudioClip> clip = nullptr, VoiceSettings settings = {});
    VoiceId Start(std::shared_ptr<const AudioClip> clip, VoiceSettings settings = {});  // AddVoice + Play
    void RemoveVoice(VoiceId id);
    bool HasVoice(VoiceId id) const;

    void SetClip(VoiceId id, std::shared_ptr<const AudioClip> clip);  // stops and rewinds
    void SetLoop(VoiceId id, bool loop);
    void SetVolume(VoiceId id, float volume);
    void SetPitch(VoiceId id, float pitch);
    VoiceSettings Settings(VoiceId id) const;

    void Play(VoiceId id);  // from the start, even when already playing
    void Stop(VoiceId id);
    void Pause(VoiceId id);
    void Unpause(VoiceId id);
    bool IsPlaying(VoiceId id) const;  // false when stopped, paused or ended
    bool IsPaused(VoiceId id) const;

    double Position(VoiceId id) const;  // seconds into the clip
    void SetPosition(VoiceId id, double seconds);

    void SetMasterVolume(float volume);  // 0..1, applied to the sum
    float MasterVolume() const;

    // Writes frames stereo frames (left, right interleaved) of every playing voice, summed,
    // scaled by the master volume and passed through the master bus. Moves the voices on.
    void Mix(float* out, int frames);
    // The same before the master bus: the plain sum, not limited.
    void MixVoices(float* out, int frames);

    // Moves the playing voices on by seconds of playback without producing samples.
    void Advance(double seconds);

    // Returns once every playing voice's clip has its samples. For recorders, which must not
    // depend on how fast a worker makes clips; never on the game thread of a real-time device.
    void WaitForClips() const;

    int PlayingCount() const;
    int VoiceCount() const;

private:
    enum class State { Stopped, Playing, Paused };
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        State state = State::Stopped;
        double position = 0;  // in frames of the clip
    };

    // Moves a voice by frames of its clip, handling its end. Caller holds the lock.
    static void Move(Voice& v, double frames);

    mutable std::mutex _mutex;
    std::unordered_map<VoiceId, Voice> _voices;
    VoiceId _nextId = 1;
    int _outputRate;
    float _master = 1.0f;
    MasterBus _bus;
};

}  // namespace sky
