// Hint hands stay invisible for their first second, the swipe repeats, and the corner hint goes
// only for the plane.
#include <gtest/gtest.h>

#include "MenuGame.h"
#include "core/relays/Collider2DEvent.h"
#include "engine/physics/BoxCollider2D.h"
#include "menus/FingerGuideClick.h"
#include "menus/FingerGuideSlide.h"
#include "menus/GuideButton.h"

namespace sky {
namespace {

using test::MenuGame;

// Writes a small scene with both hint hands, a trigger zone and the corner hint into a content
// folder of its own, then boots it as a menu game. The tests step game time and read scales and
// positions at chosen moments, or raise the zone's trigger event by hand.
class Guides : public ::testing::Test {
protected:
    void SetUp() override {
        content.Write("scenes/guidestub.json", nlohmann::json::parse(R"({ "name": "guidestub", "objects": [
          { "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [ { "component": "Camera" } ] },
          { "template": "Prefabs/Guide/FingerGuideClick", "name": "Click", "position": [-5, 0, 0] },
          { "template": "Prefabs/Guide/FingerGuideSlide", "name": "Slide", "position": [5, 0, 0] },
          { "id": 7, "name": "Zone", "position": [30, 0, 0], "components": [ { "component": "BoxCollider2D", "isTrigger": true } ] },
          { "name": "Hint", "children": [ { "template": "Prefabs/Guide/GuideButton", "name": "GuideButton" } ] } ] })"));
        g = std::make_unique<MenuGame>("guidestub", "en", content.path());
        ASSERT_TRUE(g->booted);
    }
    test::TestContent content;
    std::unique_ptr<MenuGame> g;
};

TEST_F(Guides, HandsAreInvisibleForTheirFirstSecondThenTheSwipeRepeats) {
    GameObject* click = g->Find("Click");
    auto* slide = g->world().FindObjectOfType<FingerGuideSlide>();
    ASSERT_TRUE(click && slide && slide->myFinger.size() == 1);
    GameObject* hand = slide->myFinger[0].hand;
    // Stops just short of the first second. The next run ends near 1.65 s, by when both hands must
    // have grown to full size.
    g->Run(0.95);
    EXPECT_EQ(click->localScale(), Vec3(0));
    EXPECT_EQ(hand->localScale(), Vec3(0));
    g->Run(0.7);
    EXPECT_NEAR(click->localScale().x, 1, 1e-3);
    EXPECT_NEAR(hand->localScale().x, 1, 1e-3);

    // Shown at 1 s; each round: 0.9 s of press, 0.2 s per hand, then `duration` to finish the slide.
    auto runTo = [&](double t) { g->Run(t - g->world().GetTime().time); };
    const float round = slide->CycleSeconds();
    runTo(1 + round - 0.05);  // the slide is over, not yet reset
    EXPECT_NEAR(hand->localPosition().x, slide->length, 0.05);
    runTo(1 + round + 0.3);  // reset, pressing again
    EXPECT_EQ(hand->localPosition(), Vec3(0));
    runTo(1 + round + 1.4);
    // For a negative length this proves movement: with -3 the bound is -0.6, which a hand resting
    // at 0 would not pass.
    EXPECT_LT(hand->localPosition().x, slide->length * 0.2f);  // sliding once more
}

TEST_F(Guides, CornerHintGoesOnceAndOnlyForThePlayer) {
    auto* hint = g->world().FindObjectOfType<GuideButton>();
    ASSERT_NE(hint, nullptr);
    GameObject* zone = g->Find("Zone");
    hint->disappearTrigger = zone;
    // Start must follow the assignment, and come before the events below, or the hint would not be
    // listening to this zone.
    hint->Start();  // bind to the zone set above
    g->Run(0.6);

    GameObject* cloud = g->world().CreateObject("Cloud");
    auto* cloudBox = cloud->AddComponent<BoxCollider2D>();
    GameObject* plane = g->world().CreateObject("Plane");
    // Apart from their names, the tag is all that sets the plane and the cloud apart.
    plane->SetTag("Player");
    auto* planeBox = plane->AddComponent<BoxCollider2D>();

    auto* relay = Collider2DEvent::Get(zone);
    // The cloud goes first: once the plane has dismissed the hint, a wrong visitor could no longer
    // be told from a right one.
    relay->Event_TriggerEnter2D.Invoke(zone, cloudBox);
    EXPECT_FALSE(hint->dismissed());
    relay->Event_TriggerEnter2D.Invoke(zone, planeBox);
    EXPECT_TRUE(hint->dismissed());
    // The zone is off as soon as the event returns, while the hint's own object gets 0.6 s before
    // it must be inactive.
    EXPECT_FALSE(zone->activeSelf());
    g->Run(0.6);
    EXPECT_FALSE(hint->gameObject()->activeSelf());
}

}  // namespace
}  // namespace sky
