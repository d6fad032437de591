// The skeleton demo scene, drawn headless: three dinosaurs idling, waving and jumping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "TestGame.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {
namespace {

struct Frame {
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
};

// Draws the coming frame into `path` and returns its pixels.
Frame Shoot(test::TestGame& game, const std::filesystem::path& path) {
    game.host->Screenshot(path.string());
    game.host->Frame(1.0f / 60);
    RenderDevice* device = game.world().GetSystem<RenderSystem>()->device();
    return {device->ReadPixels(), device->Size().x, device->Size().y};
}

bool IsBackground(std::uint32_t argb, std::uint32_t background) {
    int d = 0;
    for (int shift : {16, 8, 0})
        d += std::abs(static_cast<int>((argb >> shift) & 0xFF) - static_cast<int>((background >> shift) & 0xFF));
    return d < 24;
}

// The first row (from the top) with art in the columns [x0, x1); height when there is none.
int TopOfArt(const Frame& f, int x0, int x1) {
    std::uint32_t background = f.pixels[0];
    for (int y = 0; y < f.height; ++y)
        for (int x = x0; x < x1; ++x)
            if (!IsBackground(f.pixels[static_cast<std::size_t>(y) * f.width + x], background)) return y;
    return f.height;
}

int Differences(const Frame& a, const Frame& b, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = x0; x < x1; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * a.width + x;
            n += a.pixels[i] != b.pixels[i];
        }
    return n;
}

TEST(SkeletonDemoTest, DinosaursMoveAsTheirAnimationsSay) {
    test::LogCapture logs;
    Options o;
    o.scene = "skeleton_demo";
    test::TestGame game({}, o);
    ASSERT_TRUE(game.host->Boot());
    World& w = game.world();
    auto* wave = w.Find("DinoWave")->GetComponent<SkeletonAnimation>();
    auto* jump = w.Find("DinoJump")->GetComponent<SkeletonAnimation>();
    ASSERT_TRUE(wave && wave->valid() && jump && jump->valid());
    int waves = 0;
    wave->Event_Event.Add([&](TrackEntry&, const SkeletonEvent& e) { waves += e.name == "wave_hand"; });

    test::TempDir dir;
    game.Run(0.5 - 1.0 / 60);
    Frame early = Shoot(game, dir.path() / "a.png");  // jump at 0.5 s: in the air; arm down-swing
    game.Run(1.0 - 1.0 / 60);
    Frame late = Shoot(game, dir.path() / "b.png");   // jump at 0.3 s of its second pass: crouching
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "a.png"));
    ASSERT_EQ(early.pixels.size(), static_cast<std::size_t>(early.width) * early.height);
    ASSERT_FALSE(early.pixels.empty());

    int third = early.width / 3;
    int idleTop = TopOfArt(early, 0, third);
    int airTop = TopOfArt(early, 2 * third, early.width);
    int groundTop = TopOfArt(late, 2 * third, early.width);
    EXPECT_LT(idleTop, early.height);  // something drawn
    // 1.8 units up is about 110 px on a 720 px view of 11.5 units.
    EXPECT_LT(airTop, groundTop - 80) << "air " << airTop << " ground " << groundTop;
    EXPECT_GT(Differences(early, late, third, 2 * third), 500);  // the waving arm moved

    EXPECT_EQ(waves, 1);  // the wave's middle at 0.6 s; the next pass's is at 1.8 s
    EXPECT_EQ(wave->AnimationName(), "wave");
    for (auto& line : logs.lines)
        if (line.second.find("Skeleton") != std::string::npos) ADD_FAILURE() << "the demo data is not clean: " << line.second;
}

}  // namespace
}  // namespace sky
