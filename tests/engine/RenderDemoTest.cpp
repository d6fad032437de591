// The render demo scene drawn headless through the real host: every kind of renderer shows up
// where the camera says it should, in its own colours, in the written screenshot.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>

#include "Screenshot.h"
#include "TestGame.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace sky {
namespace {

using test::Picture;
using test::Rgb;

Vec2 OnScreen(const Vec3& world) { return Vec2(Camera::main()->WorldToScreenPoint(world)); }

std::string Show(Rgb c) {
    return std::to_string(int(c.r)) + "," + std::to_string(int(c.g)) + "," + std::to_string(int(c.b));
}

TEST(RenderDemo, EveryRendererShowsWhereTheCameraPutsIt) {
    test::TestGame game;
    ASSERT_TRUE(game.world().LoadSceneNow("render_demo"));
    game.Run(1.5);
    test::TempDir dir;
    const std::string png = (dir.path() / "demo.png").string();
    game.host->Screenshot(png);
    game.Run(1.0 / 60);
    Picture pic(png);
    ASSERT_EQ(pic.width(), 1280);
    World& w = game.world();
    auto near = [](Rgb c, Rgb e, float tol) {
        return std::abs(c.r - e.r) <= tol && std::abs(c.g - e.g) <= tol && std::abs(c.b - e.b) <= tol;
    };
    const Rgb sky{0.55f * 255, 0.8f * 255, 0.95f * 255};

    Rgb c = pic.At({100, 40});
    EXPECT_TRUE(near(c, sky, 3)) << "sky " << Show(c);
    c = pic.At(OnScreen(w.Find("Sun")->position()));
    EXPECT_TRUE(c.r > 230 && c.g > 190 && c.b < 80) << "sun " << Show(c);
    for (const char* cloud : {"NearCloud", "FarCloud"}) {
        c = pic.At(OnScreen(w.Find(cloud)->position()));
        EXPECT_TRUE(c.r > 235 && c.g > 235 && c.b > 235) << cloud << " " << Show(c);
    }
    c = pic.At(OnScreen(w.Find("Hill")->position()));
    EXPECT_TRUE(c.g > c.r + 40 && c.g > c.b + 60) << "hill " << Show(c);

    // The sea's vertex colours: light at the top, deep at the bottom.
    Rgb top = pic.At({640, 640}), bottom = pic.At({640, 715});
    EXPECT_TRUE(top.b > 200 && bottom.b > 130 && bottom.r < 40) << Show(top) << " / " << Show(bottom);
    EXPECT_GT(top.g, bottom.g + 60);

    auto plane = game.host->Locate("Plane");
    ASSERT_TRUE(plane);
    c = pic.At(*plane);
    EXPECT_TRUE(c.r > 200 && c.g < 100 && c.b < 100) << "plane " << Show(c);

    // The trail where a point recorded 0.8 s ago lies, its gradient colour over the sky.
    auto* trail = w.Find("Trail")->GetComponent<TrailRenderer>();
    ASSERT_GT(trail->positionCount(), 10);
    int pick = 0;
    for (int i = 0; i < trail->positionCount(); ++i)
        if (std::abs(trail->PointAge(i) - 0.8f) < std::abs(trail->PointAge(pick) - 0.8f)) pick = i;
    Color t = trail->PointColor(pick);
    Rgb expect{(t.r * t.a + 0.55f * (1 - t.a)) * 255, (t.g * t.a + 0.8f * (1 - t.a)) * 255,
               (t.b * t.a + 0.95f * (1 - t.a)) * 255};
    c = pic.At(OnScreen(trail->GetPosition(pick)));
    EXPECT_TRUE(near(c, expect, 12)) << "trail " << Show(c) << " expected " << Show(expect);
    EXPECT_GT(c.r, c.b + 20) << "the authored warm gradient, not the default white";

    auto* rope = w.Find("KiteString")->GetComponent<LineRenderer>();
    c = pic.At(OnScreen(rope->GetPosition(4)));
    EXPECT_TRUE(c.r > c.g + 30 && c.g > c.b + 20 && c.r < 200) << "rope " << Show(c);

    // The youngest sparkle, fully grown and opaque: its pale yellow heart.
    auto* sparkles = w.Find("Sparkles")->GetComponent<ParticleSystem>();
    ASSERT_GT(sparkles->particleCount(), 5);
    const ParticleSystem::Particle* young = &sparkles->particles()[0];
    for (auto& p : sparkles->particles())
        if (p.age < young->age) young = &p;
    c = pic.At(OnScreen(young->position));
    EXPECT_TRUE(c.r > 235 && c.g > 215 && c.b < 200) << "sparkle " << Show(c);
    EXPECT_GT(w.Find("Exhaust")->GetComponent<ParticleSystem>()->particleCount(), 5);
}

}  // namespace
}  // namespace sky
