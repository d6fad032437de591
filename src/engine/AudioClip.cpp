/*
 * Settles a clip's format once in the constructor, so that the sample count is always a whole
 * number of frames, and measures loudness from the samples.
 */
#include "engine/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace sky {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : _name(std::move(name)),
      _sampleRate(sampleRate > 0 ? sampleRate : kSampleRate),
      _channels(channels == 2 ? 2 : 1),
      _samples(std::move(samples)) {
    // Five stereo samples are cut to four, giving two frames. The frame count must come after this
    // cut.
    _samples.resize(_samples.size() - _samples.size() % static_cast<std::size_t>(_channels));
    _frames = static_cast<std::int64_t>(_samples.size()) / _channels;
}

float AudioClip::Peak() const {
    float peak = 0.0f;
    for (float s : _samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

float AudioClip::Rms() const {
    if (_samples.empty()) return 0.0f;
    double sum = 0.0;
    // Summed in double so long clips keep their precision.
    for (float s : _samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(_samples.size())));
}

}  // namespace sky
