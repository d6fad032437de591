// WAV files written by hand, so tests need no encoder.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace sky::test {

// 16-bit mono PCM WAV of a 441 Hz sine.
inline std::string SineWav(int rate, int frames) {
    std::string data;
    for (int i = 0; i < frames; ++i) {
        auto v = static_cast<std::int16_t>(std::lround(16000 * std::sin(2 * 3.14159265358979 * 441 * i / rate)));
        data.append(reinterpret_cast<const char*>(&v), 2);
    }
    auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    return "RIFF" + u32(36 + static_cast<std::uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
           u32(static_cast<std::uint32_t>(rate)) + u32(static_cast<std::uint32_t>(rate * 2)) + u16(2) + u16(16) +
           "data" + u32(static_cast<std::uint32_t>(data.size())) + data;
}

}  // namespace sky::test
