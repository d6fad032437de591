// The world demo flown by its touch script through the real host: every world prop is met and
// answers with its sounds, the strips leapfrog, the water ripples on screen, and the run logs no
// warning or error.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ScriptedScene.h"
#include "TestGame.h"
#include "engine/render/Camera.h"
#include "engine/core/EventLog.h"
#include "engine/core/GameObject.h"
#include "props/Bubble.h"
#include "props/Water.h"

namespace sky {
namespace {

class WorldDemo : public test::ScriptedScene {
protected:
    void SetUp() override { Start("world_demo", "playerplane_b", "props/world_demo.json"); }
    std::set<std::string> Sounds() const {
        std::set<std::string> out;
        for (auto& e : game->events().Of("sound")) out.insert(e.value("name", ""));
        return out;
    }
    World& world() { return game->world(); }
};

// Rows from the top of the first water-blue pixel in each column of a screenshot.
std::vector<int> WaterTops(const std::string& png, int x0, int x1, int y0, int y1) {
    std::vector<int> tops;
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return tops;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    for (int x = x0; x < x1; x += 4) {
        int top = -1;
        for (int y = y0; y < y1 && top < 0; ++y) {
            auto c = *reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4);
            int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            if (b > 150 && b > r + 110 && g > r) top = y;  // bluer than the sky
        }
        if (top >= 0) tops.push_back(top);
    }
    SDL_FreeSurface(s);
    return tops;
}

TEST_F(WorldDemo, FlyingThroughMeetsEveryPropAndHearsIt) {
    test::TempDir shots;
    RunTo(1.4);
    // The pond beside the runway, rippled by the duck that dropped in.
    const std::string pond = (shots.path() / "pond.png").string();
    game->host->Screenshot(pond);
    RunTo(1.4 + kFrame);
    GameObject* pondObject = world().Find("Pond");
    ASSERT_NE(pondObject, nullptr);
    Water* water = pondObject->GetComponent<Water>();
    ASSERT_NE(water, nullptr);
    float moved = 0;
    for (std::size_t i = 0; i < water->_NodeYs.size(); ++i) moved = std::max(moved, std::abs(water->_NodeYs[i] - water->_Tops[i]));
    EXPECT_GT(moved, 0.05f);
    Vec3 left = Camera::main()->WorldToScreenPoint(pondObject->TransformPoint({-4, 0, 0}));
    Vec3 right = Camera::main()->WorldToScreenPoint(pondObject->TransformPoint({-0.5f, 0, 0}));
    auto tops = WaterTops(pond, std::max(0, int(left.x)), int(right.x), 300, 600);
    ASSERT_GT(tops.size(), 10u) << "water drawn in its colours";
    EXPECT_GT(*std::max_element(tops.begin(), tops.end()) - *std::min_element(tops.begin(), tops.end()), 4)
        << "the surface is not flat on screen";

    RunTo(33.0);
    GameObject* bubbleObject = world().Find("Bubble");
    ASSERT_NE(bubbleObject, nullptr) << "the bubble in the way";
    auto* bubble = bubbleObject->GetComponent<Bubble>();
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->havePlane) << "caught by the bubble in the way";
    RunTo(34.0);
    EXPECT_FALSE(bubble->havePlane && bubble->gameObject()->childCount() > 0) << "the scripted tap burst it";
    RunTo(40);

    std::set<std::string> heard = Sounds();
    for (const char* name : {"windmill_slow", "acceleration_band", "rainbow_dis", "cloud_thunder",
                             "cloud_hit", "snow_wind", "colour_birdcry", "colour_birdfly", "cannon_bubble", "bubble_in"})
        EXPECT_TRUE(heard.count(name)) << name;
    // Where a prop picks one of numbered variants at random, any of them will do.
    int breaks = 0, splashes = 0, intos = 0;
    for (auto& s : heard) {
        breaks += s.rfind("bubble_break", 0) == 0;
        splashes += s.rfind("water_splash", 0) == 0;
        intos += s.rfind("water_into", 0) == 0;
    }
    EXPECT_GE(breaks, 1);
    EXPECT_GE(splashes, 1);
    EXPECT_GE(intos, 1);
    GameObject* stripB = world().Find("StripB");
    ASSERT_NE(stripB, nullptr);
    EXPECT_FLOAT_EQ(stripB->position().x, 500) << "the strip behind leapfrogged ahead";
    for (auto& e : game->events().Of("log")) ADD_FAILURE() << e.dump();
}

}  // namespace
}  // namespace sky
