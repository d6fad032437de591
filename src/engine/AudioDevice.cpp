/*
 * Drives the mixer either from SDL's audio callback or from game time. With a working device SDL
 * calls Callback whenever it needs samples and Advance does nothing; if opening failed, _device
 * stays 0 and Advance moves the mixer on instead, so sounds still progress in silence.
 */
#include "engine/AudioDevice.h"

#include <SDL.h>

#include <string>

#include "engine/Log.h"

namespace sky {

std::unique_ptr<AudioDevice> AudioDevice::Open(AudioMixer& mixer, bool wantSound) {
    if (!wantSound) return std::make_unique<NullAudioDevice>(mixer);
    return std::make_unique<SdlAudioDevice>(mixer);
}

SdlAudioDevice::SdlAudioDevice(AudioMixer& mixer) : AudioDevice(mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no audio system (") + SDL_GetError() + "), playing silently");
        return;
    }
    _subsystem = true;
    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // about 23 ms: short enough for taps to feel immediate
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec got{};
    // Only the rate may differ: the mixer follows it, SDL converts anything else.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (_device == 0) {
        Log::Warning(std::string("audio: cannot open an output device (") + SDL_GetError() + "), playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _subsystem = false;
        return;
    }
    // SDL opens a device paused, so the mixer learns the real rate before the first callback;
    // unpausing comes last for that reason.
    _mixer.SetOutputRate(got.freq);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info("audio: " + std::string(driver ? driver : "?") + " output at " + std::to_string(got.freq) + " Hz");
    SDL_PauseAudioDevice(_device, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    // The device closes before the subsystem, and both before the object goes, since the callback
    // uses this.
    if (_device != 0) SDL_CloseAudioDevice(_device);  // waits for a running callback
    if (_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Advance(double gameDeltaSeconds) {
    if (_device == 0) _mixer.Advance(gameDeltaSeconds);  // the silent fallback
}

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    // A stereo float frame takes 8 bytes, so a buffer of 8192 bytes asks the mixer for 1024
    // frames.
    device->_mixer.Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace sky
