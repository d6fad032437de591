// The water surface built the way a map author builds it (the build_water path), then stepped by
// the host: detectors reporting real bodies, buoyancy on real bodies, the camera window.
#include <gtest/gtest.h>

#include <cmath>

#include "PropsFixture.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "props/FloatingObject.h"
#include "props/Water.h"
#include "props/WaterAuthoring.h"

namespace sky::test {
namespace {

using nlohmann::json;

// Builds water from a JSON document, disturbs it with direct splashes or with real bodies, and
// reads the node arrays to see what the surface did. MakeWater prepares the document before making
// the object, Body adds a crate, and NodeAt links a position to a node index. A node's disturbance
// is its height in _NodeYs less its rest height in _Tops. Tests that need exact velocities switch
// off the forces that would change them, or compare before any step is run.
class WaterFixture : public PropsFixture {
protected:
    // A water of `edges` edges, w x h, centred on the origin, built into its document first.
    Water* MakeWater(json settings, Vec3 at = {0, 0, 0}) {
        // The default is 20 wide with 40 edges, so 41 nodes stand half a unit apart and node 20 is
        // at x = 0. The surface lies at y = 2. Tests that use fixed indices rely on this, and a
        // setting of the same key replaces the default.
        json water = {{"component", "Water"}, {"_Size", {20, 4}}, {"_EdgeCount", 40}};
        for (auto& [k, v] : settings.items()) water[k] = v;
        json doc = {{"id", 1}, {"name", "Pond"}, {"position", {at.x, at.y, at.z}},
                    {"components", {{{"component", "MeshRenderer"}}, water}}};
        // Adds what the water needs to the document, so it must run before Make turns the document
        // into an object.
        EXPECT_EQ(BuildWaterInDocument(world(), doc), 1);
        GameObject* o = Make(doc);
        return o ? o->GetComponent<Water>() : nullptr;
    }
    GameObject* Body(Vec3 at, Vec2 velocity, bool kinematic, json floating = nullptr) {
        // A kinematic crate keeps its velocity whatever the water does, which gives a known
        // crossing speed. A dynamic one falls and floats.
        json comps = {{{"component", "Rigidbody2D"}, {"bodyType", kinematic ? "Kinematic" : "Dynamic"}},
                      {{"component", "BoxCollider2D"}, {"size", {1, 1}}}};
        if (!floating.is_null()) comps.push_back(floating);
        GameObject* o = Make({{"name", "Crate"}, {"position", {at.x, at.y, at.z}}, {"components", comps}});
        o->GetComponent<Rigidbody2D>()->SetVelocity(velocity);
        return o;
    }
    // Assumes evenly spaced nodes and takes x in the water's own coordinates. For the default
    // water x = -5 gives (-5 + 10) / 20 * 40 = node 10.
    static int NodeAt(const Water& w, float x) {
        return int(std::lround((x - w._NodeXs.front()) / (w._NodeXs.back() - w._NodeXs.front()) * (w._NodeXs.size() - 1)));
    }
};

TEST_F(WaterFixture, BuildMakesEachBasinShape) {
    using S = Water::WaterShape;
    // Expected heights for a basin 10 wide and 4 high, so from -2 to 2. A half ellipse is centred
    // on one side with half-axes of 10 and 4. In the middle it is 4 * sqrt(1 - 0.5 * 0.5) =
    // sqrt(12) deep, and its bottom lies at 2 - 3.46 = -1.46.
    struct Case {
        S shape;
        float bottomLeft, bottomMid, bottomRight, topLeft, topMid;
    } cases[] = {
        {S::Rectangle, -2, -2, -2, 2, 2},
        {S::BottomEllipse, 2, -2, 2, 2, 2},
        {S::RightHalfBottomEllipse, -2, 2 - std::sqrt(12.0f), 2, 2, 2},
        {S::LeftHalfBottomEllipse, 2, 2 - std::sqrt(12.0f), -2, 2, 2},
        {S::TopEllipse, -2, -2, -2, -2, 2},
    };
    for (auto& c : cases) {
        Water* w = MakeWater({{"_Shape", int(c.shape)}, {"_EdgeCount", 10}, {"_Size", {10, 4}}});
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(int(c.shape));
        ASSERT_EQ(w->_NodeXs.size(), 11u);
        EXPECT_FLOAT_EQ(w->_NodeXs.front(), -5);
        EXPECT_FLOAT_EQ(w->_NodeXs.back(), 5);
        EXPECT_NEAR(w->_Bottoms[0], c.bottomLeft, 1e-4);
        EXPECT_NEAR(w->_Bottoms[5], c.bottomMid, 1e-4);
        EXPECT_NEAR(w->_Bottoms[10], c.bottomRight, 1e-4);
        EXPECT_NEAR(w->_Tops[0], c.topLeft, 1e-4);
        EXPECT_NEAR(w->_Tops[5], c.topMid, 1e-4);
        GameObject* o = w->gameObject();
        // A domed top needs the polygon collider with a point for each node. The shapes with a
        // flat top use the box, and exactly one of the two is on.
        EXPECT_EQ(o->GetComponent<PolygonCollider2D>()->enabled(), c.shape == S::TopEllipse);
        EXPECT_EQ(o->GetComponent<BoxCollider2D>()->enabled(), c.shape != S::TopEllipse);
        EXPECT_EQ(w->_ColliderPoints.size(), c.shape == S::TopEllipse ? 11u : 0u);
        EXPECT_EQ(o->childCount(), 10u) << "one detector per edge";
        auto* mesh = o->GetComponent<MeshRenderer>();
        // Two vertices for each of the 11 nodes make 22. Ten edges of two triangles with three
        // indices each make 60.
        EXPECT_EQ(mesh->vertices.size(), 22u);
        EXPECT_EQ(mesh->triangles.size(), 60u);
        // Vertex colours blend from deep (local y <= 0) to surface (y >= 1).
        if (c.shape == S::Rectangle) {
            // The first node's bottom vertex comes before its top one. At y = -2 and y = 2 they
            // lie outside the blend, so the colours are pure.
            EXPECT_EQ(mesh->colors[0], w->deepColor);
            EXPECT_EQ(mesh->colors[1], w->surfaceColor);
        }
        // Each case is built at the origin, so the old water has to go before the next one is
        // made.
        world().DestroyImmediate(o);
    }
}

TEST_F(WaterFixture, AnimationWaterKeepsNoDetectorsAndIgnoresSplashes) {
    Water* w = MakeWater({{"_Type", "Animation"}, {"_IdleWaveNum", 2}, {"_IdleWaveForce", 0.05}, {"_IdleWavesSpeed", 20}});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->gameObject()->childCount(), 0u);
    // No step is run between the two readings, as the idle waves would change the velocity by
    // themselves.
    float before = w->_Velocities[20];
    w->Splash(0, {0, -100});
    EXPECT_EQ(w->_Velocities[20], before);
}

TEST_F(WaterFixture, SplashClampsTheBodysSpeedAndIgnoresPointsOffTheSurface) {
    // No step runs between the splashes either, so the differences below hold nothing but what
    // Splash added.
    Water* w = MakeWater({{"_Tension", 0}, {"_Damping", 0}});
    ASSERT_NE(w, nullptr);
    float before = w->_Velocities[20];
    w->Splash(0, {0, -400});
    // -400 is cut to -1.5, and 0.8 * -1.5 = -1.2.
    EXPECT_NEAR(w->_Velocities[20] - before, -1.2f, 1e-5) << "vy clamps to -1.5; 0.8 of it goes in";
    w->Splash(0, {-400, 0});
    // The sideways speed is cut to 1.5 as well, and 0.2 * 1.5 = 0.3 is added upwards to the -1.2
    // already there.
    EXPECT_NEAR(w->_Velocities[20] - before, -1.2f + 0.3f, 1e-5) << "0.2 of |vx| pushes up";
    auto copy = w->_Velocities;
    // The surface ends at x = 10, so this point is half a unit beyond it and no node may change.
    w->Splash(10.5f, {0, -400});
    EXPECT_EQ(w->_Velocities, copy);
}

// One physics step spreads a disturbance eight nodes each way: the spread runs eight passes.
TEST_F(WaterFixture, ADisturbanceSpreadsEightNodesInOneStep) {
    Water* w = MakeWater({});
    ASSERT_NE(w, nullptr);
    Step(1);
    w->Splash(0, {0, -400});
    Step(1);
    // The splash hits node 20, and each pass carries it one node further. Eight passes reach node
    // 28, so 26 has moved and 30 is still exactly at rest.
    EXPECT_NE(w->_NodeYs[26], w->_Tops[26]) << "six nodes away";
    EXPECT_EQ(w->_NodeYs[30], w->_Tops[30]) << "ten nodes away, not yet";
}

// A splash is heard only while the water is on screen, and not again within 0.15 s.
TEST_F(WaterFixture, SplashSoundsOnlyOnScreenAndNotTooOften) {
    Water* w = MakeWater({{"_Splash", "Prefabs/World/WaterSplash"}, {"_SplashRate", 1}, {"_SplashAudios", {"water_splash1"}}});
    ASSERT_NE(w, nullptr);
    auto Sounds = [&](const std::string& name) {
        int n = 0;
        // The played name carries a number after the base name, so the 1 is appended before
        // comparing.
        for (auto& e : game->events().Of("sound")) n += e.value("name", "") == name + "1";
        return n;
    };
    LookAt(500, 0);
    Run(1);
    w->Splash(0, {0, -10});
    EXPECT_EQ(Sounds("water_splash"), 0) << "off screen";
    LookAt(0, 0);
    // The water has to be stepped after the camera moves, or it would still count as off screen.
    Step(2);
    w->Splash(0, {0, -10});
    // A different spot but the same moment: the pause between sounds holds for the whole water,
    // not for a single node.
    w->Splash(1, {0, -10});
    EXPECT_EQ(Sounds("water_splash"), 1) << "two at once are heard once";
    Run(0.4);
    w->Splash(0, {0, -10});
    EXPECT_EQ(Sounds("water_splash"), 2);
}

TEST_F(WaterFixture, BodiesCrossingTheSurfaceDisturbItWhereTheyCross) {
    Water* w = MakeWater({});
    ASSERT_NE(w, nullptr);
    // Falling in from above at x = -5, rising out from below at x = 5.
    GameObject* diver = Body({-5, 4, 0}, {0, -8}, true);
    GameObject* riser = Body({5, -1, 0}, {0, 8}, true);
    // With the default water these are nodes 10 and 30, far enough from node 20 for it to stay
    // calm.
    const int iDown = NodeAt(*w, -5), iUp = NodeAt(*w, 5);
    float lowest = 0, highest = 0;
    // 40 steps are 0.8 s, in which each crate travels 6.4 units: the diver from 4 to -2.4, the
    // riser from -1 to 5.4. The extremes are kept because the surface may have swung back by the
    // end.
    for (int i = 0; i < 40; ++i) {
        Step(1);
        lowest = std::min(lowest, w->_NodeYs[iDown] - w->_Tops[iDown]);
        highest = std::max(highest, w->_NodeYs[iUp] - w->_Tops[iUp]);
    }
    EXPECT_LT(lowest, -0.1f) << "the diver pushes the surface down";
    EXPECT_GT(highest, 0.1f) << "the riser lifts it";
    // The surface far from both stays calm.
    EXPECT_NEAR(w->_NodeYs[20], w->_Tops[20], 0.05f);
    (void)diver;
    (void)riser;
}

// A body falling through the surface disturbs it twice, going into its detector and coming out.
TEST_F(WaterFixture, DetectorsReportBodiesComingOutAsWellAsGoingIn) {
    // Without tension, damping and spread a node keeps each push and gets nothing from its
    // neighbours, so its velocity is the sum of the pushes.
    Water* w = MakeWater({{"_Tension", 0}, {"_Damping", 0}, {"_Spread", 0}});
    ASSERT_NE(w, nullptr);
    Body({-5, 4, 0}, {0, -8}, true);
    const std::size_t i = std::size_t(NodeAt(*w, -5));
    float first = 0;
    for (int k = 0; k < 40; ++k) {
        Step(1);
        // Keeps the first push on its own. The crate's speed is constant, so coming out must add
        // the same again, which makes twice this value.
        if (first == 0) first = w->_Velocities[i];
    }
    ASSERT_LT(first, 0);
    EXPECT_NEAR(w->_Velocities[i], 2 * first, 1e-4f);
}

TEST_F(WaterFixture, FloatingBodySettlesAtItsDepth) {
    // The drag takes the energy out of the bobbing, so that the crate can come to rest within the
    // 8 s.
    Water* w = MakeWater({{"_Drag", 2}});
    ASSERT_NE(w, nullptr);
    json floating = {{"component", "FloatingObject"}, {"_Size", {1, 1}}, {"_Density", 0.5}};
    GameObject* crate = Body({0, 5, 0}, {0, 0}, false, floating);
    auto* body = crate->GetComponent<Rigidbody2D>();
    Run(8);
    EXPECT_EQ(w->floatingCount(), 1u);
    // Density 0.5: half under water, so its centre rests on the surface (y = 2).
    EXPECT_NEAR(crate->position().y, 2.0f, 0.15f);
    // A low speed tells a crate at rest from one that is just passing the right height.
    EXPECT_LT(std::abs(body->velocity().y), 0.2f);
    // Lifted out, it is no longer held up.
    crate->SetPosition({0, 12, 0});
    // Three steps let the water notice that the crate has gone, and are too few for it to fall
    // back in from y = 12.
    Step(3);
    EXPECT_EQ(w->floatingCount(), 0u);
}

// A floater that keeps upright turns back from a tilt; one that sways bobs by its range.
TEST_F(WaterFixture, FloatersRightThemselvesAndSway) {
    Water* w = MakeWater({{"_Drag", 2}});
    ASSERT_NE(w, nullptr);
    GameObject* upright = Body({-4, 2, 0}, {0, 0}, false,
                               {{"component", "FloatingObject"}, {"_Size", {1, 1}}, {"_Density", 0.5}, {"_FixRotation", true}});
    upright->SetEulerAngles({0, 0, 30});
    GameObject* swaying = Body({4, 2, 0}, {0, 0}, false,
                               {{"component", "FloatingObject"}, {"_Size", {1, 1}}, {"_Density", 0.5}, {"useSway", true},
                                {"_SwayRange", 1}, {"_SwaySpeed", 0.5}});
    // Without turning, the crate's height can change only through the bobbing that is measured
    // below.
    swaying->GetComponent<Rigidbody2D>()->SetFreezeRotation(true);
    // Both crates settle first, so the range measured afterwards is the sway and not the first
    // plunge.
    Run(4);
    // Brings the angle into -180 to 180, so a small tilt either way is a small number: 350 + 540 =
    // 890, which leaves 170, and less 180 gives -10.
    float tilt = std::fmod(upright->eulerAngles().z + 540, 360.0f) - 180;
    EXPECT_LT(std::abs(tilt), 5) << "back upright";
    float low = 100, high = -100;
    for (int i = 0; i < 200; ++i) {
        Step(1);
        low = std::min(low, swaying->position().y);
        high = std::max(high, swaying->position().y);
    }
    EXPECT_GT(high - low, 0.4f) << "bobs with its sway";
}

TEST_F(WaterFixture, NothingMovesWhileTheCameraIsFarAway) {
    Water* w = MakeWater({{"_IdleWaveNum", 2}, {"_IdleWaveForce", 0.05}, {"_IdleWavesSpeed", 20}});
    ASSERT_NE(w, nullptr);
    // Lets the idle waves get going first, so there are uneven heights to be held still.
    Run(1);
    LookAt(500, 0);
    Step(2);
    auto heights = w->_NodeYs;
    Step(10);
    // An empty range means that no node is being worked on.
    EXPECT_EQ(w->activeStart(), w->activeEnd());
    // Nodes 6 to 34 of the 41 keep the heights they had when the camera left. The outer ones are
    // checked against their rest height instead.
    for (std::size_t i = 6; i + 6 < heights.size(); ++i) EXPECT_EQ(w->_NodeYs[i], heights[i]) << i;
    for (int i : {0, 5, 35, 40}) EXPECT_EQ(w->_NodeYs[std::size_t(i)], w->_Tops[std::size_t(i)]) << "pinned " << i;
}

TEST_F(WaterFixture, IdleCrestsAreEvenlySpaced) {
    Water* w = MakeWater({{"_EdgeCount", 99}, {"_IdleWaveNum", 3}, {"_IdleWaveForce", 0.05}, {"_IdleWavesSpeed", 1},
                          {"_Size", {99, 4}}});
    ASSERT_NE(w, nullptr);
    // A single step shows the crests where they start, before they have moved along the surface.
    Step(1);
    std::vector<int> pushed;
    // 99 edges make 100 nodes, and 100 / 3 rounds down to a spacing of 33. The threshold lies just
    // under the wave force of 0.05, so it picks out the crest nodes.
    for (std::size_t i = 0; i < w->_Accelerations.size(); ++i)
        if (w->_Accelerations[i] > 0.04f) pushed.push_back(int(i));
    EXPECT_EQ(pushed, (std::vector<int>{0, 33, 66})) << "crests 33 nodes apart";

    // Built 20 units higher so that it doesn't overlap the first water. With 100 nodes there is no
    // room for 11 crests, so no node gets a push.
    Water* none = MakeWater({{"_EdgeCount", 99}, {"_IdleWaveNum", 11}, {"_IdleWaveForce", 0.05}, {"_IdleWavesSpeed", 1},
                             {"_Size", {99, 4}}}, {0, 20, 0});
    Step(5);
    for (float a : none->_Accelerations) EXPECT_EQ(a, 0) << "11 crests need 110 nodes";
}

TEST_F(WaterFixture, WaterWithoutNodesWarnsOnceAndStaysInert) {
    // The capture has to exist before the water is made, so that no warning is missed.
    LogCapture log;
    // Made directly from the document, without the build that MakeWater runs first, so the water
    // has no nodes to work with.
    GameObject* o = Make({{"name", "Puddle"},
                          {"components", {{{"component", "MeshRenderer"}}, {{"component", "Water"}, {"_EdgeCount", 0}}}}});
    // Several steps, so that a warning given on each one would be counted more than once.
    Step(5);
    Water* w = o->GetComponent<Water>();
    EXPECT_FALSE(w->ready());
    // Splash must cope with empty node arrays. It comes before the count, so a warning from it
    // would show as well.
    w->Splash(0, {0, -10});
    int warnings = 0;
    for (auto& [level, text] : log.lines)
        if (level == LogLevel::Warning && text.find("Water on 'Puddle") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace sky::test
