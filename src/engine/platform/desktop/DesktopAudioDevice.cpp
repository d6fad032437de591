// The desktop's sound output: SDL's audio thread pulls blocks from the mixer.
#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace sky {
namespace {

// Opens the default output as 32-bit float stereo and pulls blocks from the mixer. When the
// audio system or the device cannot be opened it says so in an info line and plays silently.
class SdlAudioDevice final : public AudioDevice {
public:
    explicit SdlAudioDevice(AudioMixer& mixer);
    ~SdlAudioDevice() override;

    void Advance(double gameDeltaSeconds, double runDeltaSeconds) override;
    void SetPaused(bool paused) override;
    bool IsSilent() const override { return _device == 0; }

private:
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t _device = 0;  // SDL_AudioDeviceID; 0 while silent
    bool _paused = false;
    bool _subsystem = false;
};

// SDL tries a sound server first and then ALSA, whose library prints every failed attempt on
// stderr. With no server and no sound card there is nothing to find: don't ask.
// Only where SDL has an ALSA driver (never in the browser, whose audio is always there).
bool NoSoundOutput() {
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return false;
    bool alsa = false;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) alsa = alsa || std::string_view(SDL_GetAudioDriver(i)) == "alsa";
    if (!alsa) return false;
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::filesystem::path dir(runtime);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) || std::filesystem::exists(dir / "pipewire-0", ec))
            return false;
    }
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    if (cards && std::getline(cards, first) && first.find("no soundcards") == std::string::npos) return false;
    return true;
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::OpenOutput(AudioMixer& mixer) { return std::make_unique<SdlAudioDevice>(mixer); }

SdlAudioDevice::SdlAudioDevice(AudioMixer& mixer) : AudioDevice(mixer) {
    if (NoSoundOutput()) {
        Log::Info("audio: no sound card or sound server, playing silently");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("audio: no audio system (") + SDL_GetError() + "), playing silently");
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
        Log::Info(std::string("audio: cannot open an output device (") + SDL_GetError() + "), playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _subsystem = false;
        return;
    }
    _mixer.SetOutputRate(got.freq);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info("audio: " + std::string(driver ? driver : "?") + " output at " + std::to_string(got.freq) + " Hz");
    SDL_PauseAudioDevice(_device, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (_device != 0) SDL_CloseAudioDevice(_device);  // waits for a running callback
    if (_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::SetPaused(bool paused) {
    if (_device == 0 || paused == _paused) return;
    _paused = paused;
    SDL_PauseAudioDevice(_device, paused ? 1 : 0);
}

void SdlAudioDevice::Advance(double gameDeltaSeconds, double) {
    if (_device == 0) _mixer.Advance(gameDeltaSeconds);  // the silent fallback
}

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    device->_mixer.Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace sky
