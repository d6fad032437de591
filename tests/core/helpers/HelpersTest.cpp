// Authored helpers: sound events, sounds while on screen, animators only while on screen.
#include <gtest/gtest.h>

#include <set>

#include "TestGame.h"
#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/helpers/AE_Audio.h"
#include "core/helpers/AutoAnimatorEnable.h"
#include "core/helpers/VisualAudioPlay.h"
#include "engine/core/Animator.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"

namespace sky {
namespace {

// A unit square that draws nothing: enough for visibility.
class Square final : public Renderer {
    SKY_COMPONENT(Square)
public:
    // Worked out from the position at each call, so moving the object is all a test needs to do to
    // bring it into view or take it out.
    Bounds worldBounds() const override { return Bounds::Around(gameObject()->position(), Vec3(1, 1, 0)); }
    void Draw(RenderContext&) override {}
};
SKY_REGISTER_COMPONENT(Square);

// The camera stands at z = -10 and the object starts at the origin, in view. The Square gives the
// object something whose visibility can be tested, since the helpers depend on being seen.
class HelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.BootEmpty());
        camera = game.world().CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->SetPosition({0, 0, -10});
        camera->AddComponent<Camera>();
        thing = game.world().CreateObject("Thing");
        thing->AddComponent<Square>();
    }
    // Only the position changes here. Visibility follows when frames run, so the tests call
    // game.Run before they check the effect.
    void OffScreen() { thing->SetPosition({100, 0, 0}); }
    void OnScreen() { thing->SetPosition({0, 0, 0}); }
    // Returns the names of the sound events from index `from` on. A caller notes the event count
    // before an action and passes it afterwards to get just the sounds of that action; if nothing
    // was added, the result is empty.
    std::vector<std::string> SoundsSince(std::size_t from) {
        std::vector<std::string> out;
        auto all = game.events().Of("sound");
        for (std::size_t i = from; i < all.size(); ++i) out.push_back(all[i]["name"]);
        return out;
    }
    test::TestGame game;
    GameObject* camera = nullptr;
    GameObject* thing = nullptr;
};

TEST_F(HelpersTest, RandomSoundEventPlaysOneOfItsNamesOnlyWhenVisible) {
    auto* ae = thing->AddComponent<AE_Audio>();
    OffScreen();
    game.Run(0.1);
    thing->SendMessage("PlayRandomAudioOnceIfVisible", std::string("button_press background_sea"));
    EXPECT_TRUE(SoundsSince(0).empty());
    OnScreen();
    game.Run(0.1);
    // A fixed seed makes the 20 draws the same on every run, so hearing both names is not left to
    // luck.
    Random::Seed(7);
    std::set<std::string> heard;
    for (int i = 0; i < 20; ++i) {
        std::size_t n = game.events().Of("sound").size();
        ae->PlayRandomAudioOnceIfVisible("button_press background_sea");
        auto s = SoundsSince(n);
        // Must be fatal: the next line reads s[0], which does not exist if no sound was played.
        ASSERT_EQ(s.size(), 1u);
        heard.insert(s[0]);
    }
    EXPECT_EQ(heard, (std::set<std::string>{"button_press", "background_sea"}));
    std::size_t n = game.events().Of("sound").size();
    ae->PlayRandomAudioOnceIfVisible("button_press");
    EXPECT_EQ(SoundsSince(n), (std::vector<std::string>{"button_press"}));
}

// Leaving the view stops the sound, and coming back starts it from the beginning. It had played
// for about 0.5 s before, so a position below 0.2 s after 0.1 s in view rules out a resumed sound.
TEST_F(HelpersTest, LoopingSoundPlaysWhileSeenAndRestartsWhenSeenAgain) {
    OffScreen();
    auto* v = thing->AddComponent<VisualAudioPlay>();
    v->audioName = "background_sea";
    v->isLoop = true;
    game.Run(0.2);
    EXPECT_FALSE(App::Audio()->IsPlaying("background_sea"));
    OnScreen();
    game.Run(0.5);
    EXPECT_TRUE(App::Audio()->IsPlaying("background_sea"));
    OffScreen();
    game.Run(0.1);
    EXPECT_FALSE(App::Audio()->IsPlaying("background_sea"));
    OnScreen();
    game.Run(0.1);
    EXPECT_TRUE(App::Audio()->IsPlaying("background_sea"));
    EXPECT_LT(App::Audio()->Tracked("background_sea")->time(), 0.2);
}

// The curve takes the x scale from 1 to 3 in one second. Had it run during the first 0.5 s off
// screen, the scale would be about 2; it must still be 1. The same 0.5 s in view then takes it
// past 1.5.
TEST_F(HelpersTest, AnimatorStartingOffScreenWaitsUntilFirstSeen) {
    OffScreen();
    auto* anim = thing->AddComponent<Animator>();
    AnimatorState spin;
    spin.name = "Spin";
    spin.length = 1;
    spin.curves.push_back({"", "localScale.x", {{0, 1}, {1, 3}}});
    anim->states.push_back(spin);
    anim->defaultState = "Spin";
    thing->AddComponent<AutoAnimatorEnable>();
    game.Run(0.5);
    EXPECT_FLOAT_EQ(thing->localScale().x, 1.0f);
    OnScreen();
    game.Run(0.5);
    EXPECT_GT(thing->localScale().x, 1.5f);
    OffScreen();
    game.Run(0.05);
    // Read after a few frames out of view, so that the animator has already been stopped when the
    // value is taken.
    float held = thing->localScale().x;
    game.Run(0.3);
    EXPECT_FLOAT_EQ(thing->localScale().x, held);
}

// Flap turns the wing from 0 to 40 degrees in 0.5 s, so 15 frames of 1/60 s (0.25 s) give 20
// degrees. Another 30 frames pass its end; it does not loop, so Rest follows and its key switches
// the wing off.
TEST(AnimatorTest, StatesPlayByNameAndSetFieldsOfComponents) {
    World w;
    GameObject* o = w.CreateObject("o");
    GameObject* child = w.CreateObject("wing", o);
    auto* anim = o->AddComponent<Animator>();
    AnimatorState once{"Flap", 0.5f, false, 1, "Rest", {{"wing", "localEulerAngles.z", {{0, 0}, {0.5f, 40}}}}};
    AnimatorState rest{"Rest", 1, true, 1, "", {{"wing", "active", {{0, 0, "", true}}}}};
    anim->states = {once, rest};
    test::LogCapture log;
    // An unknown state is reported in the log by its name, and the animator can still play Flap
    // afterwards.
    anim->Play("NoSuchState");
    EXPECT_TRUE(log.Contains("NoSuchState"));
    anim->Play("Flap");
    for (int i = 0; i < 15; ++i) w.Step(1.0f / 60);
    EXPECT_NEAR(child->localEulerAngles().z, 20, 1.5f);
    for (int i = 0; i < 30; ++i) w.Step(1.0f / 60);
    EXPECT_EQ(anim->currentState(), "Rest");
    EXPECT_FALSE(child->activeSelf());
}

}  // namespace
}  // namespace sky
