// Named sounds: one-shot, tracked and persistent tables, dead entries and clean-up.
#include <gtest/gtest.h>

#include <fstream>

#include "TestGame.h"
#include "WavData.h"
#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrBundle.h"
#include "core/MgrTool.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"

namespace sky {
namespace {

// Each test gets its own game booted into an empty world, with the audio manager fetched once in
// SetUp. The tests follow sounds by object name, "Audio:" plus the clip name, under "Audio Root".
class MgrAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.BootEmpty());
        audio = App::Audio();
    }
    int CountNamed(const std::string& name) {
        GameObject* root = game.world().Find("Audio Root");
        int n = 0;
        // Before the first sound there is no root, and the count is then 0. Objects marked
        // destroyed but not yet removed are skipped, so a sound being replaced is not counted
        // twice.
        if (root)
            for (GameObject* c : root->children())
                if (c->name() == name && !c->IsDestroyed()) ++n;
        return n;
    }
    test::TestGame game;
    MgrAudio* audio = nullptr;
};

TEST_F(MgrAudioTest, MissingClipWarnsAndReturnsNothing) {
    test::LogCapture log;
    EXPECT_EQ(audio->PlayOnce("no_such_sound"), nullptr);
    EXPECT_TRUE(log.Contains("There is no this audio clip : no_such_sound"));
    // The tracked call must give null as well, rather than an empty source entered under that
    // name.
    EXPECT_EQ(audio->PlayTracked("no_such_sound", true), nullptr);
}

TEST_F(MgrAudioTest, TrackedLoopIsOneObjectAndOneSource) {
    AudioSource* first = audio->PlayTracked("background_sea", true, 1, 1);
    ASSERT_NE(first, nullptr);
    // A second request for a sound that is already playing returns the existing source, and the
    // count below shows that no second object was made.
    EXPECT_EQ(audio->PlayTracked("background_sea", true, 1, 1), first);
    EXPECT_EQ(CountNamed("Audio:background_sea"), 1);
    EXPECT_TRUE(audio->IsPlaying("background_sea"));
    game.Run(30);  // loops on
    EXPECT_TRUE(audio->IsPlaying("background_sea"));
    // Stopping silences the source but keeps its object and entry, which is why the later call can
    // return the very same pointer.
    audio->StopTracked("background_sea");
    EXPECT_FALSE(audio->IsPlaying("background_sea"));
    game.Run(1);
    EXPECT_EQ(audio->PlayTracked("background_sea", true, 1, 1), first);  // the same source again
    EXPECT_TRUE(first->isPlaying());
    EXPECT_LT(first->time(), 0.1);  // from the start
}

TEST_F(MgrAudioTest, TrackedOneShotIsRemovedAfterItsClip) {
    AudioSource* s = audio->PlayTracked("button_press", false, 1, 1);
    ASSERT_NE(s, nullptr);
    double length = s->clipLength();
    ASSERT_GT(length, 0);
    // A Ref turns false once its object is destroyed, so it can be tested after the clip ends,
    // when the raw pointer `s` must no longer be used.
    Ref<GameObject> object(s->gameObject());
    // Looks once halfway and once 0.1 s past the end: a 2 s clip would be checked at 1 s and at
    // 2.1 s. The margin leaves room for the removal, which happens on a later frame.
    game.Run(length * 0.5);
    EXPECT_TRUE(audio->IsPlaying("button_press"));
    game.Run(length * 0.5 + 0.1);
    EXPECT_FALSE(object);
    EXPECT_EQ(audio->TrackedCount(), 0u);
}

TEST_F(MgrAudioTest, OneShotIsNeverTrackedAndGoesAfterItsLength) {
    AudioSource* s = audio->PlayOnce("button_press");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FALSE(audio->IsPlaying("button_press"));  // audible, but not by name
    EXPECT_FALSE(audio->IsPlaying("never_played"));
    Ref<GameObject> object(s->gameObject());
    // The length is read while the source is alive; after this run `s` may point to a removed
    // object, so only the Ref is asked.
    game.Run(s->clipLength() + 0.1);
    EXPECT_FALSE(object);
}

TEST_F(MgrAudioTest, DeadEntryAfterASceneChangeIsReplacedUnderANewRoot) {
    AudioSource* before = audio->PlayTracked("background_sea", true, 1, 1);
    // The root is held by a Ref because it belongs to the scene about to be unloaded.
    Ref<GameObject> oldRoot(before->gameObject()->parent());
    game.world().LoadSceneNow("Loading");  // without ClearTables: the entry is left dead
    EXPECT_FALSE(oldRoot);
    // The table still has an entry for this name, but its source died with the scene. The manager
    // has to notice that and build a new object instead of returning the dead one.
    AudioSource* after = audio->PlayTracked("background_sea", true, 1, 1);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->gameObject()->parent()->name(), "Audio Root");
    EXPECT_EQ(CountNamed("Audio:background_sea"), 1);
}

TEST_F(MgrAudioTest, PlayRandomPlaysOneOfTheNamesOnce) {
    for (int i = 0; i < 10; ++i) {
        // With a single name the random pick is settled, so the object name can be checked. The
        // last argument chooses the kind: false plays a one-shot, leaving the table empty, and
        // true tracks the sound.
        AudioSource* s = audio->PlayRandom({"button_press"}, false);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->gameObject()->name(), "Audio:button_press");
    }
    EXPECT_EQ(audio->TrackedCount(), 0u);
    EXPECT_NE(audio->PlayRandom({"button_press", "background_sea"}, true), nullptr);
    // Whichever of the two names was picked, exactly one entry is added.
    EXPECT_EQ(audio->TrackedCount(), 1u);
}

TEST_F(MgrAudioTest, PersistentSoundSurvivesSceneLoadsAndClearTables) {
    AudioSource* s = audio->PlayPersistent("background_sea", true, 1, 1);
    ASSERT_NE(s, nullptr);
    // Both threats are tried in turn: emptying the tables, then unloading the scene. A persistent
    // sound has to outlive the two, and IsPlaying must still find it by name.
    audio->ClearTables();
    game.world().LoadSceneNow("Loading");
    EXPECT_TRUE(audio->IsPlaying("background_sea"));
    // The same source comes back, so the persistent entry was neither dropped nor started again as
    // a second object.
    EXPECT_EQ(audio->PlayPersistent("background_sea", true, 1, 1), s);
}

TEST_F(MgrAudioTest, SoundsAreRecordedInTheEventsLog) {
    audio->PlayOnce("button_press");
    auto sounds = game.events().Of("sound");
    // Booting into the empty world records no sound, so the one entry is the call above.
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["name"], "button_press");
}

// Sounds out of asset bundles, packed from the shipped sounds plus one recording.
class BundleAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A quarter of the sample rate in samples gives 0.25 s of sound. The stream is a
        // temporary, closed at the end of this statement, so the file is complete before it is
        // packed.
        std::ofstream(content.path() / "resources/Audios/test_chirp.wav", std::ios::binary)
            << test::SineWav(AudioClip::kSampleRate, AudioClip::kSampleRate / 4);
        game = std::make_unique<test::TestGame>(content.path());
        // Packing comes after the recording is written, or the recording would have no bundle, and
        // before the boot, so the bundles exist when the game first asks for one.
        ASSERT_GT(game->host->PackBundles(content.path() / "StreamingAssets"), 0);
        ASSERT_TRUE(game->BootEmpty());
        audio = App::Audio();
    }
    // Frames until `done` holds, at most two seconds.
    template <class F>
    void RunUntil(F done) {
        // 120 frames of 1/60 s make the two seconds. The loop returns whether or not `done` came
        // true, so callers check the result themselves.
        for (int i = 0; i < 120 && !done(); ++i) game->Run(1.0 / 60);
    }
    // Declared before the game so that it is destroyed after it: members go in reverse order, and
    // the game reads from this folder.
    test::TestContent content;
    std::unique_ptr<test::TestGame> game;
    MgrAudio* audio = nullptr;
};

TEST_F(BundleAudioTest, PlayFromBundleIsTrackedUntilItsClipEnds) {
    // "logo" is a scene as well as a sound: one bundle carries both.
    AudioSource* got = nullptr;
    audio->PlayFromBundle("logo", [&](AudioSource* s) { got = s; }, false, 0.5f);
    EXPECT_EQ(got, nullptr);  // read from the bundle on a later frame
    RunUntil([&] { return got != nullptr; });
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->gameObject()->name(), "Audio:logo");
    EXPECT_EQ(got->gameObject()->parent()->name(), "Audio Root");
    EXPECT_FLOAT_EQ(got->volume, 0.5f);
    EXPECT_TRUE(audio->IsPlaying("logo"));
    // The bundle is already let go while the sound plays, so the clip must stay usable without it.
    EXPECT_FALSE(App::Bundle()->IsBundleLoaded("logo"));
    Ref<GameObject> object(got->gameObject());
    game->Run(got->clipLength() + 0.1);
    EXPECT_FALSE(object);
    EXPECT_FALSE(audio->IsPlaying("logo"));
}

TEST_F(BundleAudioTest, OnceRandomAndLoopingBundleSounds) {
    AudioSource* once = nullptr;
    audio->PlayOnceFromBundle("test_chirp", [&](AudioSource* s) { once = s; });
    RunUntil([&] { return once != nullptr; });
    ASSERT_NE(once, nullptr);  // a recording travels too
    EXPECT_NEAR(once->clipLength(), 0.25, 0.01);
    EXPECT_TRUE(once->isPlaying());
    EXPECT_FALSE(audio->IsPlaying("test_chirp"));  // in no table
    Ref<GameObject> onceObject(once->gameObject());
    // 0.4 s is well past the 0.25 s recording, so the one-shot's object has to be gone.
    game->Run(0.4);
    EXPECT_FALSE(onceObject);

    std::vector<AudioSource*> looping;
    // No loop argument is given, and the check below shows that this call loops by default.
    audio->PlayRandomFromBundle({"background_sea"}, [&](AudioSource* s) { looping.push_back(s); });
    RunUntil([&] { return !looping.empty(); });
    ASSERT_EQ(looping.size(), 1u);
    EXPECT_TRUE(looping[0]->loop);
    // The callback is not called for a sound that is already playing, so the list keeps its one
    // entry even after half a second.
    audio->PlayFromBundle("background_sea", [&](AudioSource* s) { looping.push_back(s); }, true, 1);
    game->Run(0.5);
    EXPECT_EQ(looping.size(), 1u);  // already playing: nothing new
    // Running half a second beyond the clip's length tells a loop from a single play that has not
    // ended yet.
    game->Run(looping[0]->clipLength() + 0.5);
    EXPECT_TRUE(audio->IsPlaying("background_sea"));

    test::LogCapture log;
    bool called = false;
    audio->PlayFromBundle("no_such_sound", [&](AudioSource*) { called = true; });
    game->Run(0.5);
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Contains("no_such_sound"));
}

}  // namespace
}  // namespace sky
