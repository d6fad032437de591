// Press, click and drag rules of the UI's touch events, hit tests and the handlers' lists.
#include <gtest/gtest.h>

#include "ui/UIEventSystem.h"
#include "ui/UIPanel.h"
#include "UIFixture.h"

namespace sky {
namespace {

using Lines = std::vector<std::string>;

class UIEventSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        a = ui.Widget("A", {-200, 0}, {100, 100});
        b = ui.Widget("B", {200, 0}, {100, 100});
        trace.Listen(a);
        trace.Listen(b);
    }
    test::UIFixture ui;
    test::EventTrace trace;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
};

TEST_F(UIEventSystemTest, TapPressesReleasesThenClicks) {
    ui.Down({-200, 0});
    EXPECT_EQ(trace.lines, Lines{"A.press"});
    ui.Up({-190, 5});  // a little wobble (12.5 and 6.25 screen pixels) is still a tap
    EXPECT_EQ(trace.lines, (Lines{"A.press", "A.drag(13,6)", "A.release", "A.click"}));
}

TEST_F(UIEventSystemTest, ReleaseElsewhereStillReachesThePressedObjectWithoutClick) {
    ui.Down({-200, 0});
    ui.Move({200, 0});
    ui.Up({200, 0});  // lifted over B
    EXPECT_EQ(trace.lines, (Lines{"A.press", "A.drag(500,0)", "A.release"}));
    // Lifted just across the edge onto a neighbour, well within the threshold: still no click.
    trace.Listen(ui.Widget("C", {-100, 0}, {100, 100}));
    trace.lines.clear();
    ui.Down({-155, 0});
    ui.Up({-145, 0});
    EXPECT_EQ(trace.lines, (Lines{"A.press", "A.drag(13,0)", "A.release"}));
}

TEST_F(UIEventSystemTest, MovingPastTheThresholdCancelsTheClickEvenAfterComingBack) {
    // 32 virtual pixels are 40 screen pixels, past the 20-pixel threshold.
    ui.Down({-200, 0});
    ui.Move({-200, 32});
    ui.Move({-200, 0});
    ui.Up({-200, 0});
    EXPECT_EQ(trace.lines, (Lines{"A.press", "A.drag(0,40)", "A.drag(0,-40)", "A.release"}));
}

TEST_F(UIEventSystemTest, SecondFingerIsIgnoredWhileTheFirstIsDown) {
    ui.Down({-200, 0}, 0);
    ui.Down({200, 0}, 1);
    ui.Move({210, 0}, 1);
    ui.Up({210, 0}, 1);
    EXPECT_EQ(trace.lines, Lines{"A.press"});
    EXPECT_EQ(UIEventSystem::Of(ui.world).currentTouchId(), 0);
    ui.Up({-200, 0}, 0);
    ui.Tap({200, 0}, 1);  // once the first is up, any finger presses again
    EXPECT_EQ(trace.lines, (Lines{"A.press", "A.release", "A.click", "B.press", "B.release", "B.click"}));
}

TEST_F(UIEventSystemTest, PressReportsTouchIdHitPointAndCamera) {
    auto& events = UIEventSystem::Of(ui.world);
    int seenId = -1;
    Vec3 seenHit{0};
    UIEventListener::Get(a)->onPress.Add([&](GameObject*, bool down) {
        if (down) seenId = events.currentTouchId(), seenHit = events.lastHitPosition();
    });
    ui.Down({-180, 10}, 3);
    EXPECT_EQ(seenId, 3);
    Vec3 local = ui.root->gameObject()->InverseTransformPoint(seenHit);
    EXPECT_NEAR(local.x, -180, 0.01);
    EXPECT_NEAR(local.y, 10, 0.01);
    EXPECT_EQ(events.currentCamera(), ui.root->uiCamera());
    EXPECT_EQ(events.pressedObject(), a);
}

TEST_F(UIEventSystemTest, TopmostByPanelDepthThenWidgetDepth) {
    GameObject* low = ui.Widget("Low", {0, 200}, {100, 100}, 5);
    GameObject* high = ui.Widget("High", {0, 200}, {100, 100}, 6);
    auto& events = UIEventSystem::Of(ui.world);
    EXPECT_EQ(events.Raycast(ui.Screen({0, 200})).object, high);
    // A panel of higher depth lifts even a widget of lower depth above the others.
    GameObject* panel = UITools::AddChild(ui.root->gameObject(), "Panel");
    panel->AddComponent<UIPanel>()->depth = 1;
    GameObject* inPanel = ui.Widget("InPanel", {0, 200}, {100, 100}, 0, panel);
    EXPECT_EQ(events.Raycast(ui.Screen({0, 200})).object, inPanel);
    EXPECT_EQ(UIEventSystem::ObjectUnder(ui.world, ui.Screen({0, 200})), inPanel);
    EXPECT_EQ(UIEventSystem::ObjectUnder(ui.world, ui.Screen({0, -200})), nullptr);
    (void)low;
}

TEST_F(UIEventSystemTest, ClippedPartsAndSwitchedOffCollidersAreNotHit) {
    GameObject* panel = UITools::AddChild(ui.root->gameObject(), "Panel");
    panel->AddComponent<UIPanel>()->SetRect(0, 200, 100, 40);
    GameObject* big = ui.Widget("Big", {0, 200}, {100, 100}, 0, panel);
    auto& events = UIEventSystem::Of(ui.world);
    EXPECT_EQ(events.Raycast(ui.Screen({0, 210})).object, big);
    EXPECT_EQ(events.Raycast(ui.Screen({0, 240})).object, nullptr);  // outside the clip
    big->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(events.Raycast(ui.Screen({0, 210})).object, nullptr);
}

TEST_F(UIEventSystemTest, WidgetsMovedThisFrameAreHitWhereTheyAre) {
    // No physics step runs under a time scale of 0; the hit test must not rely on one.
    ui.world.GetTime().timeScale = 0;
    a->SetLocalPosition({0, -200, 0});
    ui.Tap({0, -200});
    EXPECT_EQ(trace.lines, (Lines{"A.press", "A.release", "A.click"}));
}

TEST_F(UIEventSystemTest, HandlersCanBeRemovedAndAddedWhileAnEventIsRaised) {
    auto* l = UIEventListener::Get(a);
    int first = 0, second = 0, added = 0;
    int secondId = 0;
    // The first handler drops every click handler, as a button does against double taps, and
    // brings in a new one: the one dropped is not called, the new one only from the next click.
    l->onClick.Add([&](GameObject*) {
        ++first;
        l->onClick.Remove(secondId);
        l->onClick.Add([&](GameObject*) { ++added; });
    });
    secondId = l->onClick.Add([&](GameObject*) { ++second; });
    ui.Tap({-200, 0});
    EXPECT_EQ((std::array{first, second, added}), (std::array{1, 0, 0}));
    l->onClick.Clear();
    ui.Tap({-200, 0});
    EXPECT_EQ((std::array{first, second, added}), (std::array{1, 0, 0}));
    l->onClick.Add([&](GameObject*) { ++added; });
    ui.Tap({-200, 0});
    EXPECT_EQ(added, 1);
}

TEST_F(UIEventSystemTest, ListenersAboveHearChildEventsOnlyWhenAskedTo) {
    GameObject* child = ui.Widget("Child", {0, 0}, {40, 40}, 1, a);
    test::EventTrace parentTrace;
    parentTrace.Listen(a);  // the fixture already listens on A: its own lines go to `trace`
    ui.Tap({-200, 0});
    EXPECT_EQ(parentTrace.lines, Lines{});
    UIEventListener::Get(a)->childEvents = true;
    ui.Tap({-200, 0});
    EXPECT_EQ(parentTrace.lines, (Lines{"A.press", "A.release", "A.click"}));  // named after their listener
    EXPECT_EQ(UIEventSystem::Of(ui.world).pressedObject(), child);
}

}  // namespace
}  // namespace sky
