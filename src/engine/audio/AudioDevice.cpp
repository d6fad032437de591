#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace sky {
namespace {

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

std::unique_ptr<AudioDevice> AudioDevice::Open(AudioMixer& mixer, bool wantSound, const std::filesystem::path& wavFile) {
    if (!wavFile.empty()) return std::make_unique<WavFileAudioDevice>(mixer, wavFile);
    if (!wantSound) return std::make_unique<NullAudioDevice>(mixer);
    return std::make_unique<SdlAudioDevice>(mixer);
}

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

namespace {

void PutLe(std::ofstream& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

WavFileAudioDevice::WavFileAudioDevice(AudioMixer& mixer, const std::filesystem::path& file)
    : AudioDevice(mixer), _path(file), _out(file, std::ios::binary | std::ios::trunc) {
    if (!_out) {
        Log::Error("audio: cannot write " + file.string());
        _ok = false;
        return;
    }
    WriteHeader();
}

WavFileAudioDevice::~WavFileAudioDevice() { Finish(); }

bool WavFileAudioDevice::Finish() {
    if (_finished) return _ok;
    _finished = true;
    if (!_ok) return false;  // already logged
    if (_out) WriteHeader();
    _out.close();
    if (!_out) {
        Log::Error("audio: cannot write " + _path.string());
        _ok = false;
    }
    return _ok;
}

void WavFileAudioDevice::WriteHeader() {
    const int rate = _mixer.OutputRate();
    const auto data = static_cast<std::uint32_t>(std::min<std::int64_t>(_frames * 4, 0xFFFFFFFFll - 36));
    _out.seekp(0);
    _out.write("RIFF", 4);
    PutLe(_out, 36 + data, 4);
    _out.write("WAVEfmt ", 8);
    PutLe(_out, 16, 4);
    PutLe(_out, 1, 2);  // PCM
    PutLe(_out, 2, 2);
    PutLe(_out, static_cast<std::uint32_t>(rate), 4);
    PutLe(_out, static_cast<std::uint32_t>(rate) * 4, 4);
    PutLe(_out, 4, 2);
    PutLe(_out, 16, 2);
    _out.write("data", 4);
    PutLe(_out, data, 4);
    _out.seekp(0, std::ios::end);
}

void WavFileAudioDevice::Advance(double, double runDeltaSeconds) {
    if (!(runDeltaSeconds > 0) || _finished) return;
    _owed += runDeltaSeconds * _mixer.OutputRate();
    auto frames = static_cast<std::int64_t>(_owed);
    _owed -= static_cast<double>(frames);
    constexpr int kBlock = 1024;
    float mix[kBlock * 2];
    char bytes[kBlock * 4];
    while (frames > 0) {
        const int n = static_cast<int>(std::min<std::int64_t>(frames, kBlock));
        frames -= n;
        if (_paused) {
            std::fill(mix, mix + n * 2, 0.0f);  // a paused speaker is silent and the voices wait
        } else {
            // A recording is the same however fast the clips are made (headless runs race ahead
            // of the worker): every sound in it is heard from its start, on time.
            _mixer.WaitForClips();
            _mixer.Mix(mix, n);
        }
        for (int i = 0; i < n * 2; ++i) {
            const auto v = static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
            bytes[i * 2] = static_cast<char>(v & 0xff);
            bytes[i * 2 + 1] = static_cast<char>((v >> 8) & 0xff);
        }
        if (_out) _out.write(bytes, n * 4);
        _frames += n;
    }
}

}  // namespace sky
