// Tests on the sound the game puts out: maps flown headless with --audio-out and measured from
// the WAV file, a pile-up of loud effects through the mixer, and every named sound on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "TestGame.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundBank.h"

namespace sky {
namespace {

struct Meter {
    std::int64_t frames = 0;
    double peak = 0;  // of full scale
    double rms = 0;
    double dc = 0;        // mean of both channels
    int fullScale = 0;    // samples at the 16-bit limit: clipped
    double PeakDb() const { return 20 * std::log10(std::max(peak, 1e-9)); }
    double RmsDb() const { return 20 * std::log10(std::max(rms, 1e-9)); }
};

Meter Measure(const std::vector<float>& interleaved) {
    Meter m;
    double sum = 0, squares = 0;
    for (float s : interleaved) {
        sum += s;
        squares += double(s) * s;
        m.peak = std::max(m.peak, double(std::fabs(s)));
        if (std::fabs(s) >= 32767.0f / 32768.0f) ++m.fullScale;
    }
    const double n = double(std::max<std::size_t>(1, interleaved.size()));
    m.frames = std::int64_t(interleaved.size() / 2);
    m.dc = sum / n;
    m.rms = std::sqrt(squares / n);
    return m;
}

// The WAV --audio-out writes: a 44-byte header, then 16-bit stereo at 44.1 kHz.
std::vector<float> ReadWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_GE(bytes.size(), 44u);
    if (bytes.size() < 44) return {};
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
               std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(22) & 0xffff, 2u);          // channels
    EXPECT_EQ(u32(32) >> 16, 16u);            // bits per sample
    EXPECT_EQ(u32(40), bytes.size() - 44);    // the data chunk's size was written at the end
    std::vector<float> samples((bytes.size() - 44) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        auto v = std::int16_t(std::uint16_t(std::uint8_t(bytes[44 + 2 * i])) | std::uint16_t(std::uint8_t(bytes[45 + 2 * i])) << 8);
        samples[i] = float(v) / 32768.0f;
    }
    return samples;
}

// Flies a map with a touch script for `seconds` of run time, recording the sound.
Meter FlyAndMeasure(const std::string& map, const std::string& script, double seconds) {
    test::TempDir dir;
    const auto wav = dir.path() / "out.wav";
    {
        Options o;
        o.scene = map;
        o.plane = "playerplane_a";
        o.seed = 3;
        o.inputFile = std::string(SKYHOP_TEST_DATA) + "/" + script;
        o.audioOut = wav.string();
        test::TestGame game({}, o);
        EXPECT_TRUE(game.host->Boot());
        game.Run(seconds);
    }
    return Measure(ReadWav(wav));
}

class RenderedMapTest : public ::testing::TestWithParam<const char*> {};

// A minute of each map's flight: sound all the time, centred, and never at full scale.
TEST_P(RenderedMapTest, AMinuteOfFlightIsCentredLoudEnoughAndNeverClips) {
    const std::string map = GetParam();
    test::LogCapture log;
    Meter m = FlyAndMeasure(map, "maps/" + map + "_flight.json", 60);
    EXPECT_EQ(m.frames, 60 * 44100);  // in step with the run clock
    EXPECT_EQ(m.fullScale, 0);
    EXPECT_LE(m.PeakDb(), -0.5);
    EXPECT_LT(std::fabs(m.dc), 0.002);
    EXPECT_GE(m.RmsDb(), -22.0);
    EXPECT_LE(m.RmsDb(), -14.0);
    for (auto& [level, text] : log.lines) EXPECT_LT(level, LogLevel::Warning) << text;
}

INSTANTIATE_TEST_SUITE_P(EveryMap, RenderedMapTest, ::testing::Values("e_01", "e_02", "e_03", "e_04", "e_05", "e_06"));

// The landing: the friend cheers, fireworks go off and the music fades, all at once.
TEST(RenderedAudioTest, ALandingWithFireworksStaysUnderFullScale) {
    Meter m = FlyAndMeasure("e_03", "flight/whole_flight.json", 25);
    EXPECT_EQ(m.fullScale, 0);
    EXPECT_LE(m.PeakDb(), -0.5);
    EXPECT_LT(std::fabs(m.dc), 0.002);
}

// Fireworks, the bubble cannon and the landing sounds started together over the music: their sum
// is far past full scale, what leaves the mixer is not, and it is loud again once they are over.
TEST(RenderedAudioTest, APileUpOfEffectsGetsQuieterInsteadOfClipping) {
    SoundBank bank;
    AudioMixer mixer;
    mixer.Start(bank.Get("bgm_1_5"), {.loop = true});
    for (const char* name : {"fireworks_bomb1", "fireworks_bomb2", "fireworks_bomb3", "fireworks_bomb4", "cannon_bubble",
                             "cannon_bubble", "plane_down", "friend_cheer", "win_music", "relax_wheel"})
        mixer.Start(bank.Get(name));
    mixer.WaitForClips();

    AudioMixer sum;  // the same voices, summed without the bus
    sum.Start(bank.Get("bgm_1_5"), {.loop = true});
    for (const char* name : {"fireworks_bomb1", "fireworks_bomb2", "fireworks_bomb3", "fireworks_bomb4", "cannon_bubble",
                             "cannon_bubble", "plane_down", "friend_cheer", "win_music", "relax_wheel"})
        sum.Start(bank.Get(name));
    std::vector<float> raw(2 * 44100), out(2 * 44100);
    sum.MixVoices(raw.data(), 44100);
    mixer.Mix(out.data(), 44100);
    ASSERT_GT(Measure(raw).peak, 1.2);
    Meter m = Measure(out);
    EXPECT_LE(m.peak, MasterBus::kCeiling);
    EXPECT_EQ(m.fullScale, 0);

    std::vector<float> later(2 * 44100 * 4);
    mixer.Mix(later.data(), 44100 * 4);  // the effects have ended; the music alone
    std::vector<float> tail(later.end() - 2 * 44100, later.end());
    EXPECT_GT(Measure(tail).RmsDb(), -24.0);
}

// Every named sound on its own at volume 1: audible, and below the bus's threshold it comes out
// at its own level times the headroom, so the sounds keep their volumes relative to each other.
TEST(RenderedAudioTest, EveryNamedSoundRendersAudiblyAtItsOwnRelativeLevel) {
    SoundBank bank;
    const auto names = bank.Names();
    ASSERT_GT(names.size(), 100u);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        auto clip = bank.Get(name);
        ASSERT_TRUE(clip);
        AudioMixer mixer;
        mixer.Start(clip);
        mixer.WaitForClips();
        const int frames = int(clip->Frames()) + MasterBus::kLookahead + 1;
        std::vector<float> out(std::size_t(frames) * 2);
        mixer.Mix(out.data(), frames);
        Meter m = Measure(out);
        EXPECT_EQ(m.fullScale, 0);
        // Quiet beds sit lowest (-31 dBFS), the loudest effects near -11 dBFS.
        EXPECT_GT(m.RmsDb(), -34.0);
        EXPECT_LT(m.RmsDb(), -9.0);
        if (clip->Peak() * MasterBus::kHeadroom < MasterBus::kThreshold) {
            const double own = 20 * std::log10(clip->Rms() * MasterBus::kHeadroom);
            EXPECT_NEAR(m.RmsDb(), own, 0.3);  // the look-ahead's tail aside, the same level
        }
    }
}

}  // namespace
}  // namespace sky
