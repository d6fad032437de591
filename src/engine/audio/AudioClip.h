// A decoded sound: interleaved 16-bit samples at a fixed sample rate, mono or stereo, read as
// floats in [-1, 1). Sixteen bits are what the speaker gets anyway, and half the memory of
// floats: a piece of music is held for as long as its scene runs. Clips are immutable once made,
// so the mixer's thread and the game can share one freely.
//
// A clip may also be handed out before its samples exist (a sound still being made on a
// worker): its name, rate, channels and length are known from the start, and its samples arrive
// once, all together. Until then Ready() is false and the mixer waits: a clip that keeps time
// (music, a long bed) plays as silence while its voices move on; a short one holds its voices at
// the start, so an effect starts a moment late rather than losing its beginning. Samples(),
// Peak() and Rms() wait for the samples: never call them on the game thread for a pending clip.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sky {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;  // every clip the game makes or loads uses this rate

    using Sample = std::int16_t;
    static constexpr float kFullScale = 32768.0f;  // a sample of kFullScale would be 1.0
    // A float sample to 16 bits, rounded to nearest; anything past full scale is clipped.
    static Sample ToSample(float value);
    static float ToFloat(Sample s) { return static_cast<float>(s) / kFullScale; }
    static std::vector<Sample> ToSamples(const std::vector<float>& values);

    // channels is 1 or 2 (anything else is treated as 1); samples are interleaved by channel and
    // a trailing partial frame is dropped. Float samples are rounded to 16 bits.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<Sample> samples);
    AudioClip(std::string name, int sampleRate, int channels, const std::vector<float>& samples)
        : AudioClip(std::move(name), sampleRate, channels, ToSamples(samples)) {}

    // A clip of `frames` frames whose samples Fill brings later.
    static std::shared_ptr<AudioClip> Pending(std::string name, int sampleRate, int channels, std::int64_t frames,
                                              bool keepsTime = true);
    // Hands a pending clip its samples (from any thread, once; later calls are ignored). Samples
    // of the wrong count are cut or padded with silence, so the length promised stays true.
    void Fill(std::vector<Sample> samples);
    bool Ready() const { return _ready.load(std::memory_order_acquire); }
    bool KeepsTime() const { return _keepsTime; }  // see above: what the mixer does until Ready

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }
    int Channels() const { return _channels; }
    std::int64_t Frames() const { return _frames; }
    double Length() const { return static_cast<double>(_frames) / _sampleRate; }  // seconds
    const std::vector<Sample>& Samples() const {
        WaitReady();
        return _samples;
    }
    std::size_t ByteSize() const { return static_cast<std::size_t>(_frames * _channels) * sizeof(Sample); }

    // Sample of one channel at a frame; a mono clip answers the same for both channels.
    float At(std::int64_t frame, int channel) const { return ToFloat(Raw(frame, channel)); }
    Sample Raw(std::int64_t frame, int channel) const {
        WaitReady();
        return _samples[static_cast<std::size_t>(frame * _channels + (channel < _channels ? channel : 0))];
    }

    float Peak() const;  // largest absolute sample
    float Rms() const;   // root mean square over all samples; 0 for an empty clip

private:
    struct PendingTag {};
    AudioClip(PendingTag, std::string name, int sampleRate, int channels, std::int64_t frames, bool keepsTime);
    void WaitReady() const {
        if (!_ready.load(std::memory_order_acquire)) _ready.wait(false, std::memory_order_acquire);
    }

    std::string _name;
    int _sampleRate;
    int _channels;
    std::int64_t _frames;
    std::vector<Sample> _samples;
    bool _keepsTime = true;
    std::atomic<bool> _ready{true};
    std::atomic_flag _filled;  // set by the first Fill
};

}  // namespace sky
