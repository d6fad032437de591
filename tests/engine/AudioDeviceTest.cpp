#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace sky {
namespace {

std::shared_ptr<const AudioClip> Tone(double seconds) {
    return std::make_shared<AudioClip>("tone", AudioClip::kSampleRate, 1,
                                       std::vector<float>(static_cast<std::size_t>(seconds * AudioClip::kSampleRate), 0.2f));
}

TEST(AudioDeviceTest, WithoutSoundTheDeviceIsSilentAndFollowsGameTime) {
    AudioMixer mixer;
    auto device = AudioDevice::Open(mixer, false);
    EXPECT_TRUE(device->IsSilent());
    VoiceId v = mixer.Start(Tone(0.5));
    device->Advance(0.0, 0.0);  // a frozen game (time scale 0) freezes its sounds
    device->Advance(0.4, 0.4);
    EXPECT_TRUE(mixer.IsPlaying(v));
    device->Advance(0.2, 0.2);
    EXPECT_FALSE(mixer.IsPlaying(v));
}

// No usable output (the usual CI case, forced here): a warning, then silent playback that still
// follows game time.
TEST(AudioDeviceTest, TheSoundCardFallsBackToSilentWhenItCannotOpen) {
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "audio already opened by another test";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // A machine without sound is not a fault of the game: one info line, no warning.
    std::vector<std::string> warnings, silent;
    int sink = Log::AddSink([&](LogLevel level, const std::string& line) {
        if (level >= LogLevel::Warning) warnings.push_back(line);
        if (line.find("playing silently") != std::string::npos) silent.push_back(line);
    });
    {
        AudioMixer mixer;
        auto device = AudioDevice::OpenOutput(mixer);
        EXPECT_TRUE(device->IsSilent());
        VoiceId v = mixer.Start(Tone(0.5));
        device->Advance(0.6, 0.6);
        EXPECT_FALSE(mixer.IsPlaying(v));
    }
    Log::RemoveSink(sink);
    ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(warnings.empty()) << warnings[0];
    EXPECT_EQ(silent.size(), 1u);
}

// SDL's dummy driver consumes audio in real time without hardware: the callback path runs.
TEST(AudioDeviceTest, TheSoundCardPullsFromTheMixer) {
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "audio already opened by another test";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        AudioMixer mixer;
        auto device = AudioDevice::OpenOutput(mixer);
        if (device->IsSilent()) {
            ::unsetenv("SDL_AUDIODRIVER");
            GTEST_SKIP() << "SDL built without its dummy audio driver";
        }
        VoiceId v = mixer.Start(Tone(0.05));
        device->Advance(10.0, 10.0);  // game time does not move a real device's voices
        for (int i = 0; i < 200 && mixer.IsPlaying(v); ++i) SDL_Delay(10);
        EXPECT_FALSE(mixer.IsPlaying(v));
    }
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace sky
