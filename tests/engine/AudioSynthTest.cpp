/*
 * Checks the sound synthesizer from two sides. The first three tests read the real sound folder
 * through one shared bank and hold its recipes, loops and index to common rules. The remaining
 * tests render small inline recipes, or convert note names, and compare the results with values
 * worked out by hand. Failures come back from the synthesizer as a null clip plus a message in the
 * caller's string, so the tests stream that string when a clip is missing.
 */
#include "engine/audio/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundBank.h"

namespace sky {
namespace {

using nlohmann::json;

// Root mean square of channel 0 over the half-open frame range from..to. The sum is kept in double
// so that long ranges don't lose small squares, and the divisor is held to at least 1, so an empty
// range gives 0 instead of dividing by zero.
float RmsOf(const AudioClip& clip, std::int64_t from, std::int64_t to) {
    double sum = 0;
    for (std::int64_t i = from; i < to; ++i) sum += static_cast<double>(clip.At(i, 0)) * clip.At(i, 0);
    return static_cast<float>(std::sqrt(sum / std::max<std::int64_t>(1, to - from)));
}

// The game's own sound folder, rendered once for the tests that read it.
SoundBank& Shipped() {
    // Built on the first call and kept until the program ends, so whichever test runs first
    // creates it and the others get the same bank.
    static SoundBank bank;
    return bank;
}

// Every shipped recipe must render, be audible, and differ from every other.
TEST(AudioSynthTest, EveryShippedRecipeRendersAudibleDistinctClips) {
    SoundBank& bank = Shipped();
    const auto names = bank.Names();
    // Guards the loop below: with a wrong or empty folder it would run over nothing and the test
    // would pass.
    ASSERT_GT(names.size(), 100u) << "sound folder " << bank.Folder();

    // Maps a hash of a clip's samples to the first recipe that gave it, so the clips themselves
    // need not be held for comparison.
    std::map<std::size_t, std::string> byHash;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        auto clip = bank.Get(name);
        ASSERT_TRUE(clip) << "see the error logged above";
        EXPECT_EQ(clip->SampleRate(), AudioClip::kSampleRate);
        EXPECT_GT(clip->Rms(), 0.02f);
        EXPECT_LE(clip->Peak(), 1.0f);
        EXPECT_GT(clip->Length(), 0.1);
        EXPECT_LE(clip->Length(), 60.0);
        for (int c = 0; c < clip->Channels(); ++c) {  // centred: no offset to add up in the mix
            double sum = 0;
            for (std::int64_t i = 0; i < clip->Frames(); ++i) sum += clip->At(i, c);
            EXPECT_LT(std::fabs(sum / static_cast<double>(clip->Frames())), 1e-3) << "channel " << c;
        }

        // Hashes the raw sample bytes, so the view's length is the sample count times the sample
        // size. Two clips match here only if their bytes hash alike; a tiny difference in one
        // sample is enough to count as distinct.
        std::size_t hash = std::hash<std::string_view>{}(std::string_view(
            reinterpret_cast<const char*>(clip->Samples().data()), clip->Samples().size() * sizeof(AudioClip::Sample)));
        // emplace leaves an existing entry alone, so for a duplicate the iterator points at the
        // earlier recipe, which the failure message then names.
        auto [it, fresh] = byHash.emplace(hash, name);
        EXPECT_TRUE(fresh) << "same samples as " << it->second;
    }
}

// A loop's last frame must flow into its first: the jump there may be no bigger than the jumps
// the clip makes anywhere else.
TEST(AudioSynthTest, ShippedLoopsJoinWithoutAClick) {
    SoundBank& bank = Shipped();
    int loops = 0;
    for (const auto& name : bank.Names()) {
        // Whether a sound loops is read from its recipe text. A sound with no .json file gives a
        // discarded value here rather than an exception, and the object check below skips it.
        std::ifstream in(bank.Folder() / (name + ".json"));
        json recipe = json::parse(in, nullptr, false);
        if (!recipe.is_object() || recipe.value("loop", "none") == "none") continue;
        SCOPED_TRACE(name);
        ++loops;
        auto clip = bank.Get(name);
        ASSERT_TRUE(clip);
        for (int c = 0; c < clip->Channels(); ++c) {
            std::vector<float> steps;
            for (std::int64_t i = 1; i < clip->Frames(); ++i) steps.push_back(std::fabs(clip->At(i, c) - clip->At(i - 1, c)));
            // Takes the 99.9th percentile of the jumps instead of the largest, so a few sharp
            // attacks can't excuse a click at the seam. One second at 44100 Hz has 44099 jumps,
            // which puts the index at 44054 and leaves 44 jumps above it.
            auto high = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000);
            std::nth_element(steps.begin(), high, steps.end());
            // The jump heard when playback goes from the last frame back to the first. The 1e-4
            // slack below is about three steps of a 16-bit sample.
            float seam = std::fabs(clip->At(0, c) - clip->At(clip->Frames() - 1, c));
            EXPECT_LE(seam, *high + 1e-4f);
        }
    }
    // Keeps the test from passing when no recipe was recognised as a loop.
    EXPECT_GE(loops, 10);
}

// INDEX.md beside the recipes is how others check coverage: it must list exactly the sounds there.
TEST(AudioSynthTest, TheIndexListsEverySound) {
    SoundBank& bank = Shipped();
    std::ifstream in(bank.Folder() / "INDEX.md");
    ASSERT_TRUE(in) << "missing INDEX.md";
    std::vector<std::string> listed;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| ", 0) != 0) continue;
        // Cuts out the first table cell: in "| beep | ..." the next space is at 6, so 4 characters
        // are taken from position 2. The filter below drops the heading row, called "name", and a
        // dashed separator row, whose characters no sound name uses.
        std::string name = line.substr(2, line.find(' ', 2) - 2);
        if (name != "name" && name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos)
            listed.push_back(name);
    }
    std::sort(listed.begin(), listed.end());
    // The listed names are sorted first because this compares element by element. A missing row,
    // an extra row or a name listed twice all fail.
    EXPECT_EQ(listed, bank.Names());
}

TEST(AudioSynthTest, RenderingIsExactAndRepeatable) {
    const json recipe = json::parse(R"({"length": 0.5, "layers": [{"wave": "noise"}, {"instrument": "bell", "note": "C6"}]})");
    std::string error;
    auto a = SoundSynth::Render("chime", recipe, error);
    auto b = SoundSynth::Render("chime", recipe, error);
    ASSERT_TRUE(a && b) << error;
    EXPECT_EQ(a->Frames(), 22050);
    EXPECT_EQ(a->Samples(), b->Samples());
    // The recipe sets neither volume nor rms, so this is the peak a clip gets by default.
    EXPECT_NEAR(a->Peak(), 0.7f, 1e-3f);
    // The noise follows the name unless a seed is given.
    auto other = SoundSynth::Render("chime2", recipe, error);
    EXPECT_NE(a->Samples(), other->Samples());
}

// A long clip's layers are made side by side; the samples must not depend on how many threads.
TEST(AudioSynthTest, LayersOnHelperThreadsGiveTheSameSamples) {
    // Five layers, so 2 and 4 threads can't share them evenly and 8 threads outnumber them. Noise,
    // wrap and echo are included because their results would show a change in seeding or in the
    // order of summing.
    const json recipe = json::parse(R"({"length": 6, "channels": 2, "loop": "wrap", "echo": {"delay": 0.3, "feedback": 0.4, "mix": 0.3},
        "layers": [{"wave": "noise", "pan": -0.5}, {"instrument": "pluck", "sequence": {"notes": "C4 E4 G4 C5", "fill": true}},
                   {"instrument": "bell", "note": "C6", "pan": 0.7}, {"instrument": "pad", "note": "C3"},
                   {"wave": "noise", "freq": 900, "gain": 0.3}]})");
    std::string error;
    const int before = SoundSynth::threads;
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (int threads : {1, 2, 4, 8}) {
        SoundSynth::threads = threads;
        clips.push_back(SoundSynth::Render("layers", recipe, error));
        ASSERT_TRUE(clips.back()) << error;
    }
    // The thread count is shared by the whole program, so it is put back for the tests that
    // follow.
    SoundSynth::threads = before;
    for (std::size_t i = 1; i < clips.size(); ++i) EXPECT_EQ(clips[i]->Samples(), clips[0]->Samples()) << i;
}

TEST(AudioSynthTest, WrapLoopFoldsATailOntoTheStart) {
    // A note starting 0.1 s before the end rings 0.4 s: in a wrapped loop its tail opens the clip.
    auto recipe = [](const char* loop) {
        return json::parse(std::string(R"({"length": 1, "loop": ")") + loop +
                           R"(", "layers": [{"instrument": "marimba", "note": "C5", "start": 0.9}]})");
    };
    std::string error;
    auto wrapped = SoundSynth::Render("t", recipe("wrap"), error);
    auto plain = SoundSynth::Render("t", recipe("none"), error);
    ASSERT_TRUE(wrapped && plain) << error;
    // 4410 frames are the first 0.1 s. The note runs from 0.9 s to about 1.3 s, so wrapping lays
    // its last 0.3 s over the start. Unwrapped, nothing sounds before 0.9 s and the same range is
    // exactly zero.
    EXPECT_GT(RmsOf(*wrapped, 0, 4410), 0.01f);
    EXPECT_EQ(RmsOf(*plain, 0, 4410), 0.0f);
}

TEST(AudioSynthTest, SequenceNotesLandOnTheBeat) {
    // 120 bpm: a beat is 0.5 s; a rest then a note means silence, then sound from 0.5 s.
    std::string error;
    auto clip = SoundSynth::RenderText(
        "t", R"({"length": 1, "layers": [{"wave": "square", "env": {"release": 0.01}, "sequence": {"notes": "r C5"}}]})", error);
    ASSERT_TRUE(clip) << error;
    // The note begins at frame 22050. The two ranges stop and start 50 frames either side of it,
    // leaving about 1 ms of play around the onset.
    EXPECT_EQ(RmsOf(*clip, 0, 22000), 0.0f);
    EXPECT_GT(RmsOf(*clip, 22100, 30000), 0.3f);
}

TEST(AudioSynthTest, StereoPanPutsALayerOnOneSide) {
    std::string error;
    // A long piece is summed straight into its mix rather than layer by layer: the same pan.
    for (const char* length : {"0.2", "25"}) {
        SCOPED_TRACE(length);
        auto clip = SoundSynth::RenderText(
            "t", std::string(R"({"length": )") + length + R"(, "channels": 2, "layers": [{"pan": -1}, {"pan": -1, "freq": 660}]})",
            error);
        ASSERT_TRUE(clip) << error;
        ASSERT_EQ(clip->Channels(), 2);
        double left = 0, right = 0;
        for (std::int64_t i = 0; i < clip->Frames(); ++i) {
            left += std::fabs(clip->At(i, 0));
            right += std::fabs(clip->At(i, 1));
        }
        // These are sums over all frames, not averages: at 0.2 s there are 8820 frames, so 100
        // asks for a mean level of only about 0.011. The right side is judged relative to the
        // left, which suits both lengths.
        EXPECT_GT(left, 100.0);
        EXPECT_LT(right, left * 1e-6);
    }

    // Every layer centred: the two channels would be equal, so one is made and played on both.
    auto centred = SoundSynth::RenderText("t", R"({"length": 0.2, "channels": 2, "layers": [{}, {"freq": 660}]})", error);
    auto mono = SoundSynth::RenderText("t", R"({"length": 0.2, "layers": [{}, {"freq": 660}]})", error);
    ASSERT_TRUE(centred && mono) << error;
    EXPECT_EQ(centred->Channels(), 1);
    EXPECT_EQ(centred->Samples(), mono->Samples());
}

TEST(AudioSynthTest, RmsTargetSetsLoudnessUnderTheCeiling) {
    std::string error;
    auto clip = SoundSynth::RenderText(
        "t", R"({"length": 1, "rms": 0.2, "volume": 0.8, "layers": [{"instrument": "marimba", "sequence": {"notes": "C5 E5"}}]})",
        error);
    ASSERT_TRUE(clip) << error;
    // With rms given, loudness is the target and volume acts as the limit on the peak. The
    // tolerance is wide because holding the peak down may move the loudness a little.
    EXPECT_NEAR(clip->Rms(), 0.2f, 0.03f);
    EXPECT_LE(clip->Peak(), 0.8f);
}

TEST(AudioSynthTest, MalformedRecipesAreRejectedNamingTheKey) {
    struct Case {
        const char* recipe;
        const char* error;  // expected start of the message
    };
    // Each recipe is meant to fail for one reason, and the message opens with the path to the key,
    // counting layers from 0. The last two differ: a valid recipe that makes no sound, and cut-off
    // JSON whose parser error is returned as text instead of thrown.
    const Case cases[] = {
        {R"([1, 2])", "must be an object"},
        {R"({"layers": [{}]})", "length: is required"},
        {R"({"length": 0, "layers": [{}]})", "length: must be between"},
        {R"({"length": 1})", "layers: must be an array"},
        {R"({"length": 1, "layers": []})", "layers: must be an array"},
        {R"({"length": 1, "lenght": 2, "layers": [{}]})", "lenght: unknown key"},
        {R"({"length": 1, "layers": [{"wave": "organ"}]})", "layers[0].wave: \"organ\" is not one of"},
        {R"({"length": 1, "layers": [{}, {"freq": "high"}]})", "layers[1].freq: must be a number"},
        {R"({"length": 1, "layers": [{"note": "H2"}]})", "layers[0].note: must be a note name"},
        {R"({"length": 1, "layers": [{"note": "C4", "freq": 3}]})", "layers[0]: give either freq or note"},
        {R"({"length": 1, "layers": [{"env": {"sustain": 2}}]})", "layers[0].env.sustain: must be between 0 and 1"},
        {R"({"length": 1, "layers": [{"slide": {"time": 1}}]})", "layers[0].slide: needs either semitones or to"},
        {R"({"length": 1, "layers": [{"filter": {"type": "lowpass"}}]})", "layers[0].filter: needs a cutoff"},
        {R"({"length": 1, "layers": [{"partials": []}]})", "layers[0].partials: must be an array"},
        {R"({"length": 1, "layers": [{"sequence": {"notes": "C4 Q9"}}]})", "layers[0].sequence.notes: \"Q9\" is not a note"},
        {R"({"length": 1, "layers": [{"sequence": {"notes": "C4:0"}}]})", "layers[0].sequence.notes: bad length"},
        {R"({"length": 1, "layers": [{"sequence": {"repeat": 2.5, "notes": "C4"}}]})", "layers[0].sequence.repeat: must be a whole"},
        {R"({"length": 1, "layers": [{"gain": 0}]})", "renders silence"},
        {R"({"length": 1, "layers": [{}],)", "[json.exception.parse_error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipe);
        std::string error;
        EXPECT_EQ(SoundSynth::RenderText("bad", c.recipe, error), nullptr);
        // rfind with position 0 can match only at the start, so this is a prefix test and the rest
        // of the message may be reworded freely.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    }
}

// Notes are tuned from A4 at 440 Hz: C4 lies nine semitones lower, 440 * 2^(-9/12) = 261.626. In
// "bb3" the first b is the note and the second the flat. A name needs a letter from A to G and a
// single octave digit; anything else gives 0, which no real note has.
TEST(AudioSynthTest, NoteNames) {
    EXPECT_DOUBLE_EQ(SoundSynth::NoteFrequency("A4"), 440.0);
    EXPECT_NEAR(SoundSynth::NoteFrequency("C4"), 261.626, 1e-3);
    EXPECT_NEAR(SoundSynth::NoteFrequency("C#5"), 554.365, 1e-3);
    EXPECT_NEAR(SoundSynth::NoteFrequency("Bb3"), 233.082, 1e-3);
    EXPECT_NEAR(SoundSynth::NoteFrequency("bb3"), 233.082, 1e-3);
    for (const char* bad : {"", "A", "H4", "A#", "A10", "C4x", "x"}) EXPECT_EQ(SoundSynth::NoteFrequency(bad), 0.0) << bad;
}

}  // namespace
}  // namespace sky
