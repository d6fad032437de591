#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace sky {
namespace {

std::shared_ptr<const AudioClip> Constant(float value, double seconds, int channels = 1) {
    auto frames = static_cast<std::size_t>(seconds * AudioClip::kSampleRate);
    return std::make_shared<AudioClip>("const", AudioClip::kSampleRate, channels,
                                       std::vector<float>(frames * channels, value));
}

// Game time drives the silent device; a frame is 1/60 s.
class AudioMixerTest : public ::testing::Test {
protected:
    void Run(double seconds) {
        for (double t = 0; t + 1e-9 < seconds; t += 1.0 / 60) device.Advance(1.0 / 60, 1.0 / 60);
    }

    AudioMixer mixer;
    NullAudioDevice device{mixer};
};

TEST_F(AudioMixerTest, AOneShotEndsAfterItsLengthAndALoopDoesNot) {
    auto clip = Constant(0.1f, 1.0);
    VoiceId once = mixer.Start(clip);
    VoiceId looped = mixer.Start(clip, {.loop = true});
    Run(0.95);
    EXPECT_TRUE(mixer.IsPlaying(once));
    EXPECT_NEAR(mixer.Position(once), 0.95, 1e-6);
    Run(0.1);
    EXPECT_FALSE(mixer.IsPlaying(once));
    EXPECT_EQ(mixer.Position(once), 0.0);  // an ended voice rewinds
    EXPECT_TRUE(mixer.IsPlaying(looped));
    EXPECT_NEAR(mixer.Position(looped), 0.05, 1e-6);
    Run(5);
    EXPECT_TRUE(mixer.IsPlaying(looped));
    EXPECT_EQ(mixer.PlayingCount(), 1);
}

TEST_F(AudioMixerTest, PitchScalesPlaybackTime) {
    auto clip = Constant(0.1f, 1.0);
    VoiceId fast = mixer.Start(clip, {.pitch = 2.0f});
    VoiceId slow = mixer.Start(clip, {.pitch = 0.5f});
    Run(0.45);
    EXPECT_TRUE(mixer.IsPlaying(fast));
    EXPECT_NEAR(mixer.Position(fast), 0.9, 1e-6);
    Run(0.1);
    EXPECT_FALSE(mixer.IsPlaying(fast));
    Run(1.35);
    EXPECT_TRUE(mixer.IsPlaying(slow));
    Run(0.2);
    EXPECT_FALSE(mixer.IsPlaying(slow));
}

TEST_F(AudioMixerTest, PauseHoldsThePositionAndStopRewinds) {
    auto clip = Constant(0.1f, 1.0);
    VoiceId v = mixer.Start(clip);
    Run(0.5);
    mixer.Pause(v);
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_TRUE(mixer.IsPaused(v));
    Run(3);
    EXPECT_NEAR(mixer.Position(v), 0.5, 1e-6);
    mixer.Unpause(v);
    Run(0.4);
    EXPECT_TRUE(mixer.IsPlaying(v));
    EXPECT_NEAR(mixer.Position(v), 0.9, 1e-6);

    mixer.Stop(v);
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_EQ(mixer.Position(v), 0.0);
    mixer.Unpause(v);  // a stopped voice is not resumed by Unpause
    EXPECT_FALSE(mixer.IsPlaying(v));
    mixer.Play(v);
    Run(0.5);
    EXPECT_NEAR(mixer.Position(v), 0.5, 1e-6);
    mixer.Play(v);  // Play restarts a playing voice
    EXPECT_EQ(mixer.Position(v), 0.0);
}

TEST_F(AudioMixerTest, MixingSumsVoicesScaledByTheMasterVolume) {
    std::vector<float> out(2 * 64, -9.0f);
    VoiceId a = mixer.Start(Constant(0.25f, 1.0));
    VoiceId b = mixer.Start(Constant(0.5f, 1.0), {.volume = 0.5f});
    mixer.MixVoices(out.data(), 64);
    for (float s : out) ASSERT_FLOAT_EQ(s, 0.5f);

    mixer.SetVolume(b, 1.0f);
    VoiceId c = mixer.Start(Constant(0.75f, 1.0));
    mixer.MixVoices(out.data(), 64);
    for (float s : out) ASSERT_FLOAT_EQ(s, 1.5f);  // the sum itself is not limited
    mixer.RemoveVoice(mixer.Start(Constant(0.0f, 1.0)));
    mixer.Stop(c);
    mixer.SetMasterVolume(0.5f);
    mixer.Stop(a);
    mixer.Stop(b);
    mixer.Start(Constant(-3.0f, 1.0));  // a clip holds at most full scale
    mixer.MixVoices(out.data(), 64);
    for (float s : out) ASSERT_FLOAT_EQ(s, -0.5f);
}

// Clips hold 16-bit samples: what plays is the float sound to within half a step of 16 bits, and
// values past full scale or not numbers at all are held to it rather than wrapping round.
TEST_F(AudioMixerTest, ASixteenBitClipPlaysTheFloatSoundWithinRounding) {
    std::vector<float> tone(2 * 2000);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.9f * std::sin(float(i) * 0.0137f) * (i % 2 ? -1.0f : 1.0f);
    VoiceId v = mixer.Start(std::make_shared<AudioClip>("tone", AudioClip::kSampleRate, 2, tone));
    std::vector<float> out(tone.size());
    mixer.MixVoices(out.data(), 2000);
    float worst = 0;
    for (std::size_t i = 0; i < tone.size(); ++i) worst = std::max(worst, std::fabs(out[i] - tone[i]));
    EXPECT_LE(worst, 0.5f / AudioClip::kFullScale);
    EXPECT_FALSE(mixer.IsPlaying(v));

    EXPECT_EQ(AudioClip::ToSample(1.0f), 32767);
    EXPECT_EQ(AudioClip::ToSample(-1.0f), -32768);
    EXPECT_EQ(AudioClip::ToSample(7.0f), 32767);
    EXPECT_EQ(AudioClip::ToSample(-7.0f), -32768);
    EXPECT_EQ(AudioClip::ToSample(std::nanf("")), 0);
    EXPECT_EQ(AudioClip::ToFloat(AudioClip::ToSample(0.25f)), 0.25f);
}

// The bus: plain headroom below the threshold, a limited peak above it, and the gain coming back.
TEST(MasterBusTest, ScalesQuietSoundAndHoldsPileUpsUnderTheCeiling) {
    MasterBus bus;
    const int delay = MasterBus::kLookahead;
    std::vector<float> quiet(2 * 2000, 0.5f);
    bus.Process(quiet.data(), 2000);
    EXPECT_EQ(quiet[0], 0.0f);  // the look-ahead delays the sound
    EXPECT_FLOAT_EQ(quiet[2 * delay], 0.5f * MasterBus::kHeadroom);
    EXPECT_FLOAT_EQ(quiet.back(), 0.5f * MasterBus::kHeadroom);

    // A burst of 4x full scale after the quiet part: nothing passes the ceiling, even at the
    // burst's first frame, and the limiter's gain settles on the threshold.
    std::vector<float> loud(2 * 4000);
    for (std::size_t i = 0; i < loud.size(); ++i) loud[i] = (i / 2 % 2 ? -4.0f : 4.0f);
    bus.Process(loud.data(), 4000);
    float peak = 0;
    for (float s : loud) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, MasterBus::kCeiling);
    EXPECT_NEAR(std::fabs(loud.back()), MasterBus::kThreshold, 0.01f);

    std::vector<float> after(2 * 44100, 0.5f);  // a second later the headroom alone is left
    bus.Process(after.data(), 44100);
    EXPECT_NEAR(after.back(), 0.5f * MasterBus::kHeadroom, 1e-3f);
    EXPECT_NEAR(bus.Gain(), 1.0f, 1e-3f);

    std::vector<float> broken{std::nanf(""), INFINITY};
    bus.Process(broken.data(), 1);
    for (int i = 0; i < 200; ++i) bus.Process(after.data(), 1);
    EXPECT_TRUE(std::isfinite(after[0]));  // a broken sample is dropped, not spread
}

TEST_F(AudioMixerTest, MixPlaysStereoAndEndsAVoiceAtItsLastFrame) {
    std::vector<float> samples;
    for (int i = 0; i < 100; ++i) {
        samples.push_back(0.5f);
        samples.push_back(-0.25f);
    }
    auto clip = std::make_shared<AudioClip>("lr", AudioClip::kSampleRate, 2, samples);
    VoiceId v = mixer.Start(clip);
    std::vector<float> out(2 * 128);
    mixer.MixVoices(out.data(), 128);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], -0.25f);
    EXPECT_FLOAT_EQ(out[2 * 99], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 100], 0.0f);  // past the end: silence
    EXPECT_FALSE(mixer.IsPlaying(v));
}

TEST_F(AudioMixerTest, MixResamplesToTheOutputRateAndPitch) {
    // A ramp read at pitch 2 and at half the output rate takes four clip frames per output frame.
    std::vector<float> ramp(1000);
    for (int i = 0; i < 1000; ++i) ramp[i] = i / 1024.0f;  // steps 16 bits hold exactly
    mixer.SetOutputRate(AudioClip::kSampleRate * 2);
    VoiceId v = mixer.Start(std::make_shared<AudioClip>("ramp", AudioClip::kSampleRate, 1, ramp), {.pitch = 0.5f});
    std::vector<float> out(2 * 8);
    mixer.MixVoices(out.data(), 8);
    EXPECT_FLOAT_EQ(out[2 * 1], 0.25f / 1024.0f);  // linear interpolation between frames 0 and 1
    EXPECT_FLOAT_EQ(out[2 * 4 + 1], 1.0f / 1024.0f);
    EXPECT_NEAR(mixer.Position(v), 2.0 / AudioClip::kSampleRate, 1e-12);
}

TEST_F(AudioMixerTest, VolumeAndPitchAreKeptInRange) {
    VoiceId v = mixer.AddVoice(Constant(0.1f, 1.0), {.volume = 3.0f, .pitch = -1.0f});
    EXPECT_EQ(mixer.Settings(v).volume, 1.0f);
    EXPECT_EQ(mixer.Settings(v).pitch, 0.0f);
    mixer.SetVolume(v, -2.0f);
    mixer.SetPitch(v, 100.0f);
    EXPECT_EQ(mixer.Settings(v).volume, 0.0f);
    EXPECT_EQ(mixer.Settings(v).pitch, 8.0f);
    EXPECT_FALSE(mixer.IsPlaying(v));  // added, not started

    VoiceId empty = mixer.Start(nullptr);  // nothing to play: ends at once
    EXPECT_FALSE(mixer.IsPlaying(empty));
    EXPECT_FALSE(mixer.IsPlaying(12345));
}

// A clip still being made plays as silence but keeps time, so a loop that becomes ready joins in
// where it would have been; a one-shot still ends after its length.
TEST_F(AudioMixerTest, AClipStillBeingMadeIsSilentButKeepsTime) {
    const std::int64_t frames = AudioClip::kSampleRate;  // 1 s
    auto loop = AudioClip::Pending("later", AudioClip::kSampleRate, 1, frames);
    auto once = AudioClip::Pending("once", AudioClip::kSampleRate, 1, frames / 2);
    VoiceId l = mixer.Start(loop, {.loop = true});
    VoiceId o = mixer.Start(once);
    std::vector<float> out(2 * 4410);
    for (int i = 0; i < 3; ++i) mixer.MixVoices(out.data(), 4410);  // 0.3 s
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
    EXPECT_NEAR(mixer.Position(l), 0.3, 1e-6);
    for (int i = 0; i < 3; ++i) mixer.MixVoices(out.data(), 4410);
    EXPECT_FALSE(mixer.IsPlaying(o));

    std::vector<float> ramp(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / float(frames);
    loop->Fill(AudioClip::ToSamples(ramp));
    loop->Fill(std::vector<AudioClip::Sample>(std::size_t(frames), 32767));  // only the first fill counts
    mixer.MixVoices(out.data(), 1);
    EXPECT_NEAR(out[0], 0.6f, 1e-3f);  // 0.6 s into the ramp
    EXPECT_EQ(loop->Frames(), frames);
    EXPECT_EQ(loop->Samples().back(), AudioClip::ToSample(ramp.back()));

    once->Fill({AudioClip::ToSample(0.5f)});  // too few samples: padded with silence to the promised length
    EXPECT_EQ(once->Samples().size(), std::size_t(frames / 2));
    EXPECT_EQ(once->Samples()[1], 0);
}

// An effect still being made holds its voice at the start: it plays late, but whole.
TEST_F(AudioMixerTest, AnEffectStillBeingMadeWaitsAtItsStart) {
    auto effect = AudioClip::Pending("pop", AudioClip::kSampleRate, 1, 100, /*keepsTime=*/false);
    VoiceId v = mixer.Start(effect);
    std::vector<float> out(2 * 4410);
    mixer.MixVoices(out.data(), 4410);
    EXPECT_TRUE(mixer.IsPlaying(v));
    EXPECT_EQ(mixer.Position(v), 0.0);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
    effect->Fill(std::vector<AudioClip::Sample>(100, AudioClip::ToSample(0.25f)));
    mixer.MixVoices(out.data(), 4410);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[2 * 99], 0.25f);
    EXPECT_FALSE(mixer.IsPlaying(v));
}

}  // namespace
}  // namespace sky
