// A decoded sound: interleaved float samples in [-1, 1] at a fixed sample rate, mono or stereo.
// Clips are immutable once made, so the mixer's thread and the game can share one freely.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sky {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;  // every clip the game makes or loads uses this rate

    // channels is 1 or 2 (anything else is treated as 1); samples are interleaved by channel and
    // a trailing partial frame is dropped.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }
    int Channels() const { return _channels; }
    std::int64_t Frames() const { return _frames; }
    double Length() const { return static_cast<double>(_frames) / _sampleRate; }  // seconds
    const std::vector<float>& Samples() const { return _samples; }

    // Sample of one channel at a frame; a mono clip answers the same for both channels.
    float At(std::int64_t frame, int channel) const {
        return _samples[static_cast<std::size_t>(frame * _channels + (channel < _channels ? channel : 0))];
    }

    float Peak() const;  // largest absolute sample
    float Rms() const;   // root mean square over all samples; 0 for an empty clip

private:
    std::string _name;
    int _sampleRate;
    int _channels;
    std::int64_t _frames;
    std::vector<float> _samples;
};

}  // namespace sky
