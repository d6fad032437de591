#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace sky {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : _name(std::move(name)),
      _sampleRate(sampleRate > 0 ? sampleRate : kSampleRate),
      _channels(channels == 2 ? 2 : 1),
      _samples(std::move(samples)) {
    _samples.resize(_samples.size() - _samples.size() % static_cast<std::size_t>(_channels));
    _frames = static_cast<std::int64_t>(_samples.size()) / _channels;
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

void AudioClip::Fill(std::vector<float> samples) {
    if (_filled.test_and_set()) return;
    samples.resize(static_cast<std::size_t>(_frames * _channels), 0.0f);
    _samples = std::move(samples);
    _ready.store(true, std::memory_order_release);
    _ready.notify_all();
}

float AudioClip::Peak() const {
    float peak = 0.0f;
    for (float s : Samples()) peak = std::max(peak, std::fabs(s));
    return peak;
}

float AudioClip::Rms() const {
    if (Samples().empty()) return 0.0f;
    double sum = 0.0;
    for (float s : _samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(_samples.size())));
}

}  // namespace sky
