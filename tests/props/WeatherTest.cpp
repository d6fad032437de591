// Weather props, boosters, the bubble cannon and the bubble bird with the real test plane: its
// trigger, its camera, taps and the frame clock.
#include <gtest/gtest.h>

#include "flight/PlayerPlaneFixture.h"
#include "core/MgrAudio.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/EventLog.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/SpriteRenderer.h"
#include "props/Accelerator.h"
#include "props/BubbleBird.h"
#include "props/Bubble.h"
#include "props/BubbleCannon.h"
#include "props/LightningCloud.h"
#include "props/RainBow.h"
#include "props/SnowCloud.h"
#include "props/Windmill.h"
#include "skeleton/SkeletonAnimation.h"
#include "ui/TweenRotation.h"

namespace sky::test {
namespace {

using nlohmann::json;
using Mode = PlayerPlane::ControlMode;

// Keys in `more` are copied over the base, so a caller can add fields such as a colour, and a key
// that is already there, say size, is replaced.
json Sprite(const char* img, float w, float h, json more = json::object()) {
    json c = {{"component", "SpriteRenderer"}, {"sprite", img}, {"size", {w, h}}};
    for (auto& [k, v] : more.items()) c[k] = v;
    return c;
}
json Box(float w, float h) { return {{"component", "BoxCollider2D"}, {"isTrigger", true}, {"size", {w, h}}}; }
// The id is how another component points at this sprite: a `vr` or `birdVR` field in the same
// document holds the same number.
json Probe(long long id, float size) {
    return {{"id", id}, {"name", "Probe"}, {"components", {Sprite("Textures/Map/probe", size, size)}}};
}
// The extra braces round the single component matter. A list made up only of pairs that start with
// a string becomes a JSON object, so without them "components" would be one object instead of an
// array holding one.
json Skeleton(long long id, const char* asset, const char* anim) {
    return {{"id", id}, {"name", "Art"},
            {"components", {{{"component", "SkeletonAnimation"}, {"skeletonDataAsset", asset}, {"initialAnimation", anim}, {"loop", true}}}}};
}
// A weather prop: component `comp` with _SA 2 and vr 3, a 3 x 2 trigger.
json Weather(const char* name, json comp, const char* asset, const char* anim) {
    // `comp` is a by-value copy, so the caller's JSON stays as it was. The two numbers must match
    // the ids given to Skeleton (2) and Probe (3) in the return below.
    comp["_SA"] = 2;
    comp["vr"] = 3;
    return {{"id", 1}, {"name", name}, {"components", {comp, Box(3, 2)}}, {"children", {Skeleton(2, asset, anim), Probe(3, 3)}}};
}

// Hovers the plane at (0, 20) and lets each test place one prop near it. Tests then move plane and
// camera together with Fly and read the results from the event log, the audio and the prop's own
// fields.
class WeatherFixture : public PlayerPlaneFixture {
protected:
    void SetUp() override {
        PlayerPlaneFixture::SetUp();
        Cruise({0, 20, 0});
        plane->SetDriveState(PlayerPlane::DriveState::StopDriving);  // hover, so the camera stays put
        Step(1);
    }
    // The holder carries the position, so the prop's document needs none of its own. Two frames
    // run before the prop, not the holder, is returned, so the prop has already had its first
    // updates when a test looks at it.
    GameObject* Make(json doc, Vec3 at) {
        GameObject* root = SceneLoader::Instantiate(world(), {{"name", "Holder"}, {"position", {at.x, at.y, at.z}}, {"children", {doc}}});
        Step(2);
        return root->GetChild(0);
    }
    // Counts over the whole log and never resets, so tests compare running totals: a second strike
    // shows as 2, not as another 1. The name must match exactly.
    int Sounds(const std::string& name) {
        int n = 0;
        for (auto& e : game->events().Of("sound")) n += e.value("name", "") == name;
        return n;
    }
    // Puts the plane at `at`; the camera goes with it.
    void Fly(Vec3 at, double seconds = 0.2) {
        planeObject()->SetPosition(at);
        // The camera has to jump along with the plane, because props sleep and wake by what it
        // sees. Its z stays at -10, in front of the scene.
        Camera::main()->gameObject()->SetPosition({at.x, at.y, -10});
        Run(seconds);
    }
};

TEST_F(WeatherFixture, ThundercloudStrikesRestsAndClearsTheSkyWhenLeavingTheView) {
    // Starts fully transparent, so an alpha read later can only come from the cloud. It is a
    // separate document, which is why the cloud's skyMask is set by hand below, and it stays
    // readable once the cloud is asleep.
    GameObject* dark = SceneLoader::Instantiate(world(), {{"id", 1}, {"name", "SkyDark"},
        {"components", {Sprite("Textures/Map/white", 4, 4, {{"color", {0, 0, 0.2, 0}}})}}});
    json comp = {{"component", "LightningCloud"}};
    GameObject* cloud = Make(Weather("Thundercloud", comp, "Animations/World/lightning_cloud", "idle01"), {0, 26, 0});
    cloud->GetComponent<LightningCloud>()->skyMask.Reset(dark);
    Fly({0, 26, 0}, 0.1);
    EXPECT_EQ(Sounds("cloud_hit"), 1);
    EXPECT_EQ(Sounds("cloud_thunder"), 1);
    EXPECT_FALSE(cloud->GetComponent<Collider2D>()->enabled()) << "resting after the strike";
    EXPECT_EQ(cloud->GetComponentInChildren<SkeletonAnimation>()->AnimationName(), "idle02");
    // 0.1 + 1.0 = 1.1 s after the strike, just short of the 1.2 s rest. The next run ends at 1.4
    // s, just past it.
    Run(1.0);
    EXPECT_FALSE(cloud->GetComponent<Collider2D>()->enabled());
    EXPECT_EQ(Sounds("cloud_hit"), 1);
    Run(0.3);
    EXPECT_EQ(Sounds("cloud_hit"), 2) << "ready again after 1.2 s, and the plane is still inside";
    // Ends about 3.0 s after the first strike. With strikes near 0, 1.2 and 2.4 s, the last one is
    // some 0.6 s old and its fade has only just begun, hence the range checked below instead of
    // one value.
    Run(1.6);
    // Each strike fades towards 0.4 again after half a second.
    float a = dark->GetComponent<SpriteRenderer>()->color.a;
    EXPECT_TRUE(a > 0.25f && a <= 0.4f + 1e-4f) << "the sky darkened: " << a;
    EXPECT_TRUE(App::Audio()->IsPlaying("cloud_thunder"));

    Fly({200, 26, 0}, 0.5);
    EXPECT_FALSE(cloud->activeSelf()) << "asleep off screen";
    EXPECT_FALSE(App::Audio()->IsPlaying("cloud_thunder"));
    // Together with the 0.5 s above this gives the mask 1.1 s to clear, although the cloud itself
    // is already inactive.
    Run(0.6);
    EXPECT_NEAR(dark->GetComponent<SpriteRenderer>()->color.a, 0, 0.01f);
}

// The trigger spans x 3.5 to 6.5, so x 0 is outside it but close enough to keep the rainbow in
// view, while x 300 puts it out of view. That separates leaving the trigger from leaving the
// screen; only the second allows another rainbow.
TEST_F(WeatherFixture, RainbowPaintsTheTrailOncePerAppearance) {
    json comp = {{"component", "RainBow"}, {"rainbowTR", "Prefabs/Trails/trail_rainbow"}};
    GameObject* bow = Make(Weather("Rainbow", comp, "Animations/World/rainbow", "idle01"), {5, 20, 0});
    Fly({5, 20, 0});
    EXPECT_EQ(Sounds("rainbow_dis"), 1);
    EXPECT_TRUE(plane->usesOtherTrail());
    Fly({0, 20, 0});
    Fly({5, 20, 0});
    EXPECT_EQ(Sounds("rainbow_dis"), 1) << "once while in view";
    Fly({300, 20, 0}, 0.5);
    EXPECT_FALSE(bow->activeSelf());
    // Comes back into view outside the trigger first, so that the next move is a fresh entry.
    Fly({0, 20, 0}, 0.5);
    Fly({5, 20, 0});
    EXPECT_EQ(Sounds("rainbow_dis"), 2) << "again after coming back into view";
}

TEST_F(WeatherFixture, SnowCloudRestartsTheTrailOnEveryPassAndBlowsSnow) {
    json comp = {{"component", "SnowCloud"}, {"snowTrail", "Prefabs/Trails/trail_snow"}};
    GameObject* cloud = Make(Weather("SnowCloud", comp, "Animations/World/snow_cloud", "1"), {5, 20, 0});
    Fly({5, 20, 0}, 1.2);
    EXPECT_TRUE(plane->usesOtherTrail());
    EXPECT_EQ(cloud->GetComponentInChildren<SkeletonAnimation>()->AnimationName(), "2");
    EXPECT_GE(Sounds("snow_wind"), 1) << "the shake's xue event";
    Fly({0, 20, 0}, 8.5);
    Fly({5, 20, 0}, 0.1);  // a second pass 9.8 s after the first
    // Now roughly 12.8 s after the first pass but only about 3 s after the second. A trail still
    // timed from the first pass would have ended at ten seconds, so this tells a restart from a
    // timer left running.
    Run(3);
    EXPECT_TRUE(plane->usesOtherTrail()) << "ten seconds from the second pass";
}

TEST_F(WeatherFixture, WindmillBoostsAndSpinsFastUntilJustAfterThePlaneLeaves) {
    json doc = {{"id", 1}, {"name", "Windmill"},
                {"components", {{{"component", "Windmill"}, {"spinTween", 2}, {"vr", 3}}, Box(3, 4)}},
                {"children", {{{"id", 2}, {"name", "Blades"},
                               {"components", {Sprite("Textures/World/windmill_blades", 4, 4),
                                               {{"component", "TweenRotation"}, {"to", {0, 0, -360}}, {"duration", 3}, {"style", "Loop"}}}}},
                              Probe(3, 5)}}};
    // At x 6 the 3-wide trigger begins at 4.5, so the hovering plane sees the mill without
    // touching it, and the normal speed can be read before the boost.
    GameObject* mill = Make(doc, {6, 20, 0});
    auto* spin = mill->GetComponentInChildren<TweenRotation>();
    EXPECT_EQ(Sounds("windmill_slow"), 1) << "its hum on coming into view";
    Vec2 base = plane->flySpeedRang;
    Fly({6, 20, 0}, 0.1);
    EXPECT_EQ(plane->flySpeedRang, base + Vec2(15, 15));
    Run(0.6);
    EXPECT_EQ(plane->flySpeedRang, base) << "the boost lasts 0.6 s";
    EXPECT_LE(spin->duration, 1.0f + 1e-4f) << "one turn a second";
    // 0.3 s after leaving is inside the 0.4 s delay; the 0.2 s run below makes it 0.5 s and
    // crosses it.
    Fly({0, 20, 0}, 0.3);
    EXPECT_TRUE(mill->GetComponent<Windmill>()->_fast) << "fast until 0.4 s after leaving";
    Run(0.2);
    EXPECT_FALSE(mill->GetComponent<Windmill>()->_fast);
    // 1.0 s after leaving, the tween must be back at its authored 3 s per turn.
    Run(0.5);
    EXPECT_GE(spin->duration, 3.0f - 1e-4f);
}

TEST_F(WeatherFixture, BoosterRingVanishesAfterAPassAndComesBackWithTheView) {
    json doc = {{"id", 1}, {"name", "Booster"},
                {"components", {{{"component", "Accelerator"}, {"spriteObj", 2}}, Box(1.5, 3)}},
                {"children", {{{"id", 2}, {"name", "Ring"}, {"components", {Sprite("Textures/World/boost_ring", 1.6, 3.2)}}}}}};
    GameObject* booster = Make(doc, {6, 20, 0});
    GameObject* ring = booster->GetChild(0);
    // Turns the plane before it reaches the ring, since the ring has to follow the heading while
    // merely in view.
    planeObject()->SetEulerAngles({0, 0, 20});
    Step(2);
    EXPECT_NEAR(ring->eulerAngles().z, planeObject()->eulerAngles().z, 0.5f) << "faces the plane's heading";
    Vec2 base = plane->flySpeedRang;
    Fly({6, 20, 0}, 0.1);
    EXPECT_EQ(Sounds("acceleration_band"), 1);
    EXPECT_EQ(plane->flySpeedRang, base + Vec2(15, 15));
    // x 3 is outside the trigger, which starts at 5.25, yet keeps the ring in view, so it stays
    // vanished instead of being restored. The 0.4 s lets the shrink and fade finish.
    Fly({3, 20, 0}, 0.4);
    EXPECT_NEAR(ring->localScale().x, 0, 1e-3);
    EXPECT_NEAR(ring->GetComponent<SpriteRenderer>()->color.a, 0, 1e-3);
    Fly({6, 20, 0}, 0.2);
    EXPECT_EQ(Sounds("acceleration_band"), 1) << "a vanished ring does not boost";
    Fly({300, 20, 0}, 0.5);
    // Returns to x 0, clear of the trigger, so the ring's restored scale and alpha can be checked
    // before the next boost.
    Fly({0, 20, 0}, 0.5);
    EXPECT_NEAR(ring->localScale().x, 1, 1e-3);
    EXPECT_NEAR(ring->GetComponent<SpriteRenderer>()->color.a, 1, 1e-3);
    Fly({6, 20, 0}, 0.1);
    EXPECT_EQ(Sounds("acceleration_band"), 2);
}

TEST_F(WeatherFixture, CannonFiresEveryTwoSecondsFromItsFirstViewOnly) {
    json doc = {{"id", 1}, {"name", "Cannon"},
                {"components", {{{"component", "BubbleCannon"}, {"_SA", 2}, {"vr", 3}, {"clonePoint", 4},
                                 {"cloneBubble", "Prefabs/World/Bubble"}}}},
                {"children", {Skeleton(2, "Animations/World/bubble_cannon", "idle"), Probe(3, 3),
                              {{"id", 4}, {"name", "Muzzle"}, {"position", {1, 1, 0}}, {"rotation", {0, 0, 90}}}}}};
    Make(doc, {300, 30, 0});  // out of view: nothing yet
    Run(3);
    EXPECT_EQ(Sounds("cannon_bubble"), 0);
    Fly({300, 28, 0}, 1.5);  // first view; the first shot after 1 s, its pop 0.35 s into "idle1"
    EXPECT_EQ(Sounds("cannon_bubble"), 1);
    EXPECT_NE(world().Find("POP"), nullptr);
    // 3.5 s after the first view: the second shot at 3 s has popped at 3.35 s.
    Run(2);
    EXPECT_EQ(Sounds("cannon_bubble"), 2);
    Fly({0, 20, 0}, 1);
    Fly({300, 28, 0}, 1.1);  // back in view 4.6 s after the first view
    Run(1.6);                // 6.2 s: shots at 1, 3 and 5 (and 7 to come), not a second cycle
    // The runs since the first view add up to 1.5 + 2 + 1 + 1.1 + 1.6 = 7.2 s. Pops fall at 1.35,
    // 3.35 and 5.35 s, the fourth not before 7.35 s. A second cycle begun on the return at 4.5 s
    // would already have added one at 5.85 s.
    EXPECT_EQ(Sounds("cannon_bubble"), 3);
    Run(30);  // each bubble bursts by itself within about 6 s of its shot, and then goes
    // With a shot every 2 s and a life of about 6 s, some three bubbles exist at once, and 4
    // leaves room for one more. Without clean-up about 18 would have piled up by now.
    EXPECT_LE(world().FindObjectsOfType<Bubble>(true).size(), 4u) << "spent cannon bubbles are destroyed";
}

TEST_F(WeatherFixture, BirdBubbleOpensForAFingerOrThePlaneUnderTheChildsControl) {
    json doc = {{"id", 1}, {"name", "BubbleBird"},
                {"components", {{{"component", "BubbleBird"}, {"_BirdKind", "Bird_3"}, {"birdGo", 2}, {"_SA", 3}, {"birdVR", 4},
                                 {"bubbleGo", 5}}}},
                {"children", {{{"id", 2}, {"name", "BirdGo"},
                               {"children", {Skeleton(3, "Animations/World/bubble_bird", "idle"), Probe(4, 1.5)}}},
                              {{"id", 5}, {"name", "BirdBubble"},
                               {"components", {Sprite("Textures/World/bubble", 2.3f, 2.3f),
                                               {{"component", "CircleCollider2D"}, {"isTrigger", true}, {"radius", 1.1}}}}}}}};
    GameObject* bird = Make(doc, {5, 20, 0});
    auto* b = bird->GetComponent<BubbleBird>();
    plane->SetControlMode(Mode::SystemControl);
    Fly({5, 20, 0});
    EXPECT_FALSE(b->_released) << "a plane not under the child's control leaves it closed";
    // Moves the plane off the bubble first, so that only the tap can open it. The screen point is
    // worked out afterwards because it depends on where the camera ends up.
    Fly({0, 20, 0}, 0.5);
    Vec3 s = Camera::main()->WorldToScreenPoint({5, 20, 0});
    input().PointerDown(0, {s.x, s.y});
    Step(2);
    input().PointerUp(0, {s.x, s.y});
    Step(1);
    EXPECT_TRUE(b->_released) << "a finger opens it in any mode";
    // The cry is one of three numbered variants, so the counts are summed: exactly one must have
    // played, whichever it was.
    int cries = 0;
    for (int i = 1; i <= 3; ++i) cries += Sounds("radbird_cry" + std::to_string(i));
    EXPECT_EQ(cries, 1);
    EXPECT_TRUE(App::Audio()->IsPlaying("radbird_fly"));
    float x = b->birdGo->localPosition().x;
    Run(1);
    EXPECT_NEAR(b->birdGo->localPosition().x - x, 5, 0.2f) << "flies off at 5 units a second";
    // Far out and back into view beyond x 50: it turns round.
    b->birdGo->SetLocalPosition({60, 0, 0});
    // Local x 60 under a root at x 5 is world x 65, far from the camera at x 0. The bird keeps its
    // rightward course here and turns only once the camera reaches it below.
    Run(0.3);
    EXPECT_FALSE(App::Audio()->IsPlaying("radbird_fly")) << "no wing beats off screen";
    Fly({65, 20, 0}, 0.3);
    EXPECT_LT(b->_velocity, 0);
}

}  // namespace
}  // namespace sky::test
