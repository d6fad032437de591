/*
 * Builds clips of 16-bit samples, either complete from the start or pending until Fill brings the
 * samples. The length of a pending clip is fixed at creation, and Fill fits the samples to it.
 * Readers wait on the ready flag, which is raised only after the samples are in place.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sky {

AudioClip::Sample AudioClip::ToSample(float value) {
    if (!(value == value)) return 0;  // NaN
    const float scaled = std::nearbyint(value * kFullScale);
    // The top of the range is one step short of full scale: 1.0 scales to 32768 and becomes 32767,
    // while -1.0 fits exactly as -32768.
    return static_cast<Sample>(std::clamp(scaled, -kFullScale, kFullScale - 1.0f));
}

std::vector<AudioClip::Sample> AudioClip::ToSamples(const std::vector<float>& values) {
    std::vector<Sample> out(values.size());
    std::transform(values.begin(), values.end(), out.begin(), ToSample);
    return out;
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<Sample> samples)
    : _name(std::move(name)),
      _sampleRate(sampleRate > 0 ? sampleRate : kSampleRate),
      _channels(channels == 2 ? 2 : 1),
      _samples(std::move(samples)) {
    // Seven stereo samples become six, which make three frames.
    _samples.resize(_samples.size() - _samples.size() % static_cast<std::size_t>(_channels));
    _frames = static_cast<std::int64_t>(_samples.size()) / _channels;
    // A clip made with its samples counts as filled, so a later Fill leaves it unchanged.
    _filled.test_and_set();
}

AudioClip::AudioClip(PendingTag, std::string name, int sampleRate, int channels, std::int64_t frames, bool keepsTime)
    : _name(std::move(name)),
      _sampleRate(sampleRate > 0 ? sampleRate : kSampleRate),
      _channels(channels == 2 ? 2 : 1),
      _frames(std::max<std::int64_t>(0, frames)),
      _keepsTime(keepsTime),
      _ready(false) {}

std::shared_ptr<AudioClip> AudioClip::Pending(std::string name, int sampleRate, int channels, std::int64_t frames,
                                              bool keepsTime) {
    return std::shared_ptr<AudioClip>(new AudioClip(PendingTag{}, std::move(name), sampleRate, channels, frames, keepsTime));
}

void AudioClip::Fill(std::vector<Sample> samples) {
    if (_filled.test_and_set()) return;
    samples.resize(static_cast<std::size_t>(_frames * _channels), 0);
    _samples = std::move(samples);
    // Must follow the move: the release pairs with the acquire in WaitReady, so a thread that sees
    // true also sees the samples.
    _ready.store(true, std::memory_order_release);
    _ready.notify_all();
}

float AudioClip::Peak() const {
    int peak = 0;
    // Widened to int because the absolute value of -32768 does not fit in 16 bits.
    for (Sample s : Samples()) peak = std::max(peak, std::abs(int(s)));
    return static_cast<float>(peak) / kFullScale;
}

float AudioClip::Rms() const {
    if (Samples().empty()) return 0.0f;
    double sum = 0.0;
    for (Sample s : _samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(_samples.size())) / kFullScale);
}

}  // namespace sky
