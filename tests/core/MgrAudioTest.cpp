// Named sounds: one-shot, tracked and persistent tables, dead entries and clean-up.
#include <gtest/gtest.h>

#include "TestGame.h"
#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrTool.h"
#include "engine/GameObject.h"

namespace sky {
namespace {

class MgrAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.BootEmpty());
        audio = App::Audio();
    }
    int CountNamed(const std::string& name) {
        GameObject* root = game.world().Find("Audio Root");
        int n = 0;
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
    EXPECT_EQ(audio->PlayTracked("no_such_sound", true), nullptr);
}

TEST_F(MgrAudioTest, TrackedLoopIsOneObjectAndOneSource) {
    AudioSource* first = audio->PlayTracked("background_sea", true, 1, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(audio->PlayTracked("background_sea", true, 1, 1), first);
    EXPECT_EQ(CountNamed("Audio:background_sea"), 1);
    EXPECT_TRUE(audio->IsPlaying("background_sea"));
    game.Run(30);  // loops on
    EXPECT_TRUE(audio->IsPlaying("background_sea"));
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
    Ref<GameObject> object(s->gameObject());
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
    game.Run(s->clipLength() + 0.1);
    EXPECT_FALSE(object);
}

TEST_F(MgrAudioTest, DeadEntryAfterASceneChangeIsReplacedUnderANewRoot) {
    AudioSource* before = audio->PlayTracked("background_sea", true, 1, 1);
    Ref<GameObject> oldRoot(before->gameObject()->parent());
    game.world().LoadSceneNow("Loading");  // without ClearTables: the entry is left dead
    EXPECT_FALSE(oldRoot);
    AudioSource* after = audio->PlayTracked("background_sea", true, 1, 1);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->gameObject()->parent()->name(), "Audio Root");
    EXPECT_EQ(CountNamed("Audio:background_sea"), 1);
}

TEST_F(MgrAudioTest, PlayRandomPlaysOneOfTheNamesOnce) {
    for (int i = 0; i < 10; ++i) {
        AudioSource* s = audio->PlayRandom({"button_press"}, false);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->gameObject()->name(), "Audio:button_press");
    }
    EXPECT_EQ(audio->TrackedCount(), 0u);
    EXPECT_NE(audio->PlayRandom({"button_press", "background_sea"}, true), nullptr);
    EXPECT_EQ(audio->TrackedCount(), 1u);
}

TEST_F(MgrAudioTest, PersistentSoundSurvivesSceneLoadsAndClearTables) {
    AudioSource* s = audio->PlayPersistent("background_sea", true, 1, 1);
    ASSERT_NE(s, nullptr);
    audio->ClearTables();
    game.world().LoadSceneNow("Loading");
    EXPECT_TRUE(audio->IsPlaying("background_sea"));
    EXPECT_EQ(audio->PlayPersistent("background_sea", true, 1, 1), s);
}

TEST_F(MgrAudioTest, SoundsAreRecordedInTheEventsLog) {
    audio->PlayOnce("button_press");
    auto sounds = game.events().Of("sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["name"], "button_press");
}

}  // namespace
}  // namespace sky
