/*
 * Chooses where the mix goes and implements the device that records it to a WAV file. The recorder
 * turns run time into a number of frames, has the mixer produce them in blocks and appends them as
 * 16-bit stereo. The header is written twice: first to hold its place, then in Finish with the
 * real length, before the file closes.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "engine/core/Log.h"

namespace sky {

std::unique_ptr<AudioDevice> AudioDevice::Open(AudioMixer& mixer, bool wantSound, const std::filesystem::path& wavFile) {
    // A file path wins over wantSound, so a recording run opens no sound card.
    if (!wavFile.empty()) return std::make_unique<WavFileAudioDevice>(mixer, wavFile);
    if (!wantSound) return std::make_unique<NullAudioDevice>(mixer);
    return OpenOutput(mixer);
}

namespace {

// Lowest byte first, whatever the machine's own order: 0x0102 in two bytes goes out as 02 01.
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
    // Closing flushes what is still buffered, so a failed write may show only here.
    if (!_out) {
        Log::Error("audio: cannot write " + _path.string());
        _ok = false;
    }
    return _ok;
}

void WavFileAudioDevice::WriteHeader() {
    const int rate = _mixer.OutputRate();
    // Four bytes a frame: two channels of two bytes. The cap leaves room for the 36 added below,
    // so the RIFF size cannot overflow 32 bits.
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
    // Back to the end, so that samples written next follow the header or the existing data.
    _out.seekp(0, std::ios::end);
}

void WavFileAudioDevice::Advance(double, double runDeltaSeconds) {
    if (!(runDeltaSeconds > 0) || _finished) return;
    _owed += runDeltaSeconds * _mixer.OutputRate();
    auto frames = static_cast<std::int64_t>(_owed);
    // The fraction is carried to the next call, so rounding does not build up: 445.41 frames owed
    // gives 445 now and leaves 0.41.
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
        // The mix has run even when the file takes no data, so voices still move on and end on
        // time.
        if (_out) _out.write(bytes, n * 4);
        _frames += n;
    }
}

}  // namespace sky
