#include "engine/audio/SoundBank.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WavData.h"
#include "engine/core/Log.h"
#include "engine/audio/SoundSynth.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// A content folder of its own, with a few sounds written by the test.
class AudioBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        _root = fs::temp_directory_path() / ("skyhop_bank_" + std::to_string(::getpid()));
        fs::create_directories(_root / "resources" / "Audios");
        _sink = Log::AddSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) _errors.push_back(line);
        });
    }
    void TearDown() override {
        Log::RemoveSink(_sink);
        fs::remove_all(_root);
    }

    void Write(const std::string& file, const std::string& text) {
        std::ofstream(_root / "resources" / "Audios" / file, std::ios::binary) << text;
    }

    void WriteWav(const std::string& file, int rate, int frames) { Write(file, test::SineWav(rate, frames)); }

    fs::path _root;
    int _sink = 0;
    std::vector<std::string> _errors;
};

TEST_F(AudioBankTest, LoadsARecipeOnceAndKeepsIt) {
    Write("beep.json", R"({"length": 0.25, "layers": [{"note": "A5"}]})");
    SoundBank bank(_root);
    auto clip = bank.Get("beep");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "beep");
    EXPECT_DOUBLE_EQ(clip->Length(), 0.25);
    EXPECT_EQ(bank.Get("beep"), clip);
    EXPECT_EQ(bank.Names(), std::vector<std::string>{"beep"});
}

TEST_F(AudioBankTest, UnknownAndPathLikeNamesGiveNothingAndLogNothing) {
    Write("beep.json", R"({"length": 0.25, "layers": [{}]})");
    fs::create_directories(_root / "resources" / "secret");
    std::ofstream(_root / "resources" / "secret" / "x.json") << R"({"length": 0.25, "layers": [{}]})";
    SoundBank bank(_root);
    for (const char* name : {"nope", "", "../secret/x", "..", ".hidden", "a/b", "a\\b", "beep.json"})
        EXPECT_EQ(bank.Get(name), nullptr) << name;
    EXPECT_TRUE(_errors.empty());
}

TEST_F(AudioBankTest, ARecordingReplacesTheRecipeOfTheSameName) {
    Write("whoosh.json", R"({"length": 0.25, "layers": [{}]})");
    WriteWav("whoosh.wav", 22050, 11025);  // 0.5 s at half the game's rate
    SoundBank bank(_root);
    auto clip = bank.Get("whoosh");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->SampleRate(), AudioClip::kSampleRate);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_NEAR(clip->Length(), 0.5, 0.01);
    EXPECT_NEAR(clip->Peak(), 16000.0f / 32768.0f, 0.05f);
    EXPECT_EQ(bank.Names(), std::vector<std::string>{"whoosh"});
}

TEST_F(AudioBankTest, BrokenFilesAreLoggedOnceAndTreatedAsMissing) {
    Write("typo.json", R"({"length": 0.25, "layers": [{"wave": "sine", "frq": 440}]})");
    Write("cut.json", R"({"length": 0.25, "lay)");
    Write("junk.wav", "RIFF....not a wave file");
    SoundBank bank(_root);
    for (const char* name : {"typo", "cut", "junk"}) {
        EXPECT_EQ(bank.Get(name), nullptr) << name;
        EXPECT_EQ(bank.Get(name), nullptr) << name;
    }
    ASSERT_EQ(_errors.size(), 3u);
    EXPECT_NE(_errors[0].find("typo.json: layers[0].frq: unknown key"), std::string::npos) << _errors[0];
    EXPECT_NE(_errors[1].find("cut.json"), std::string::npos) << _errors[1];
    EXPECT_NE(_errors[2].find("junk.wav"), std::string::npos) << _errors[2];

    // Fixed on disk: picked up again once the bank forgets.
    Write("typo.json", R"({"length": 0.25, "layers": [{"wave": "sine", "freq": 440}]})");
    bank.Clear();
    EXPECT_TRUE(bank.Get("typo"));
}

// Clips made from recipes outlive the bank: the next world's bank gets the same samples without
// making them again, an edited recipe is made afresh, and past the limit the oldest are let go.
TEST_F(AudioBankTest, RecipeClipsAreSharedAcrossBanksWithinALimit) {
    Write("hum.json", R"({"length": 0.5, "layers": [{"note": "C4"}]})");
    Write("buzz.json", R"({"length": 0.5, "layers": [{"wave": "saw", "note": "C3"}]})");
    std::shared_ptr<AudioClip> first;
    {
        SoundBank bank(_root);
        first = bank.Get("hum");
        ASSERT_TRUE(first);
    }
    SoundBank next(_root);
    EXPECT_EQ(next.Get("hum"), first);

    Write("hum.json", R"({"length": 0.5, "layers": [{"note": "D4"}]})");
    next.Clear();
    auto edited = next.Get("hum");
    ASSERT_TRUE(edited);
    EXPECT_NE(edited, first);
    EXPECT_NE(edited->Samples(), first->Samples());

    // Room for one clip of half a second: the one used longest ago goes.
    const std::size_t clipBytes = edited->ByteSize();
    SoundBank::SetSharedLimit(clipBytes + clipBytes / 2);
    EXPECT_LE(SoundBank::SharedBytes(), clipBytes + clipBytes / 2);
    auto buzz = SoundBank(_root).Get("buzz");
    EXPECT_EQ(SoundBank(_root).Get("buzz"), buzz);
    EXPECT_NE(SoundBank(_root).Get("hum"), edited);
    SoundBank::SetSharedLimit(SoundBank::kSharedLimit);
    EXPECT_TRUE(_errors.empty());
}

// The bank keeps a clip only while something holds it (a scene's sources, the resource store):
// a map left long ago does not keep its music. Asked for again, it is made again, the same.
TEST_F(AudioBankTest, AClipNobodyHoldsIsLetGoAndMadeAgainTheSame) {
    Write("hum.json", R"({"length": 0.5, "layers": [{"note": "C4"}]})");
    SoundBank::SetSharedLimit(0);  // nothing kept for later worlds either
    SoundBank bank(_root);
    std::weak_ptr<AudioClip> held;
    std::vector<AudioClip::Sample> samples;
    {
        auto clip = bank.Get("hum");
        ASSERT_TRUE(clip);
        samples = clip->Samples();
        held = clip;
        EXPECT_EQ(bank.Get("hum"), clip);
    }
    SoundBank::WaitForBackground();  // the worker lets go of what it made
    EXPECT_TRUE(held.expired());
    auto again = bank.Get("hum");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Samples(), samples);
    SoundBank::SetSharedLimit(SoundBank::kSharedLimit);
    EXPECT_TRUE(_errors.empty());
}

// A recipe's clip is handed out at once, its size known, and made on a worker: the samples
// are those the recipe always makes. A long recipe that turns out silent is logged on the thread
// that asks for the worker's faults, and its clip stays silent rather than missing.
TEST_F(AudioBankTest, RecipesAreMadeOnAWorkerAndHandedOutAtOnce) {
    const std::string tune = R"({"length": 9, "channels": 2, "loop": "wrap", "layers": [
        {"instrument": "marimba", "pan": 0.3, "sequence": {"notes": "C5 E5 G5 r", "fill": true}}]})";
    const std::string hush = R"({"length": 9, "layers": [{"gain": 0}]})";
    Write("tune.json", tune);
    Write("hush.json", hush);
    SoundBank bank(_root);
    auto clip = bank.Get("tune");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frames(), 9 * AudioClip::kSampleRate);
    std::string error;
    auto direct = SoundSynth::RenderText("tune", tune, error);
    ASSERT_TRUE(direct) << error;
    EXPECT_EQ(clip->Samples(), direct->Samples());  // waits for the worker
    EXPECT_TRUE(clip->KeepsTime());

    // An effect is made on a worker too (the asking thread never makes samples), but its voices
    // wait for it rather than keep time.
    const std::string pop = R"({"length": 0.3, "layers": [{"instrument": "marimba", "note": "C5"}]})";
    Write("pop.json", pop);
    auto effect = bank.Get("pop");
    ASSERT_TRUE(effect);
    EXPECT_FALSE(effect->KeepsTime());
    auto directPop = SoundSynth::RenderText("pop", pop, error);
    ASSERT_TRUE(directPop) << error;
    EXPECT_EQ(effect->Samples(), directPop->Samples());

    auto silent = bank.Get("hush");
    ASSERT_TRUE(silent);
    SoundBank::WaitForBackground();
    EXPECT_TRUE(silent->Ready());
    EXPECT_TRUE(_errors.empty());  // not logged from the worker
    SoundBank::LogBackgroundFaults();
    ASSERT_EQ(_errors.size(), 1u);
    EXPECT_NE(_errors[0].find("hush.json: renders silence"), std::string::npos) << _errors[0];
    EXPECT_EQ(silent->Peak(), 0.0f);
}

}  // namespace
}  // namespace sky
