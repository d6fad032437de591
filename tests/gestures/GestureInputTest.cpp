// Finger-down and finger-up events, and switching the recognizer off and on.
#include <gtest/gtest.h>

#include "TestGame.h"
#include "core/App.h"
#include "core/MgrTool.h"
#include "engine/platform/Input.h"
#include "gestures/GestureInput.h"

namespace sky {
namespace {

// Boots an empty game for each test and records what the recognizer reports, so that raw pointer
// calls can be compared with the events and finger state that come out. Pointer calls alone prove
// nothing here: the tests run frames after them before they look. Both recording lists start
// empty, because the fixture is built anew for each test.
class GestureInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.BootEmpty());
        ASSERT_NE(gestures(), nullptr);
        gestures()->OnFingerDown.Add([this](const FingerEvent& e) { downs.push_back(e); }, this);
        gestures()->OnFingerUp.Add([this](const FingerEvent& e) { ups.push_back(e); }, this);
    }
    Input& input() { return game.host->input(); }
    GestureInput* gestures() { return GestureInput::Instance(); }
    test::TestGame game;
    std::vector<FingerEvent> downs, ups;
};

TEST_F(GestureInputTest, DownAndUpWithPositionsAndHoldTime) {
    input().PointerDown(0, {100, 200});
    game.Run(1.0 / 60);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].position, Vec2(100, 200));
    EXPECT_TRUE(gestures()->GetFinger(0).isDown);
    input().PointerMove(0, {150, 210});
    game.Run(0.5);
    EXPECT_EQ(gestures()->GetFinger(0).position, Vec2(150, 210));
    input().PointerUp(0, {160, 210});
    game.Run(1.0 / 60);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].position, Vec2(160, 210));
    // The finger is held through the 0.5 s run plus a frame or so around it: 0.5 + 1/60 is about
    // 0.517. The tolerance leaves room for a frame either way.
    EXPECT_NEAR(ups[0].timeHeldDown, 0.52f, 0.03f);
    EXPECT_FALSE(gestures()->GetFinger(0).isDown);
}

TEST_F(GestureInputTest, TapBetweenTwoFramesStillGivesDownThenUp) {
    input().PointerDown(0, {10, 10});
    // No frame runs between the two calls, so a recognizer that only compared the pointer's state
    // frame by frame would miss the tap.
    input().PointerUp(0, {10, 10});
    game.Run(2.0 / 60);
    EXPECT_EQ(downs.size(), 1u);
    EXPECT_EQ(ups.size(), 1u);
}

TEST_F(GestureInputTest, SwitchedOffNoEventsAndNoStrayUpLater) {
    App::Tool()->DisableGestures(true);
    input().PointerDown(0, {10, 10});
    game.Run(0.1);
    EXPECT_TRUE(downs.empty());
    App::Tool()->EnableGestures(true);
    // This lifts a press whose down was never reported. Listeners must not get an up without its
    // down.
    input().PointerUp(0, {10, 10});
    game.Run(0.1);
    EXPECT_TRUE(ups.empty());
    App::Tool()->EnableGestures(false);  // false asks nothing
    App::Tool()->DisableGestures(false);
    // One check covers both calls above: neither may leave the recognizer off.
    EXPECT_TRUE(GestureInput::Instance()->enabled());
}

// What a component sees of finger 0 in its FixedUpdate and Update.
class FingerProbe : public Component {
    SKY_COMPONENT(FingerProbe)
public:
    std::vector<bool> fixedSaw, updateSaw;
    void FixedUpdate() override { fixedSaw.push_back(GestureInput::Instance()->GetFinger(0).isDown); }
    void Update() override { updateSaw.push_back(GestureInput::Instance()->GetFinger(0).isDown); }
};

TEST_F(GestureInputTest, APressIsSeenInTheFrameItHappens) {
    auto* probe = game.world().CreateObject("probe")->AddComponent<FingerProbe>();
    game.Run(1.0 / 50);
    // Drops the samples of the warm-up run, so the exact comparisons below cover one frame only.
    probe->fixedSaw.clear();
    probe->updateSaw.clear();
    input().PointerDown(0, {10, 10});
    game.host->Frame(1.0f / 50);  // one frame, one physics step
    EXPECT_EQ(probe->fixedSaw, std::vector<bool>{true});
    EXPECT_EQ(probe->updateSaw, std::vector<bool>{true});
    ASSERT_EQ(downs.size(), 1u);
}

TEST_F(GestureInputTest, SecondFingerGetsItsOwnSlot) {
    input().PointerDown(0, {10, 10});
    game.Run(1.0 / 60);
    input().PointerDown(3, {500, 300});
    game.Run(1.0 / 60);
    ASSERT_EQ(downs.size(), 2u);
    // Slots are not pointer ids: pointer 3 lands in slot 1 because pointer 0 is still down in slot
    // 0.
    EXPECT_EQ(downs[1].finger, 1);
    EXPECT_EQ(gestures()->GetFinger(1).position, Vec2(500, 300));
}

}  // namespace
}  // namespace sky
