// Shipped scenes drawn headless through the real host, compared with reference pictures kept in
// tests/data/render/. The references were drawn by the software triangle renderer the game used
// before the batched one; each drawing path must stay within a small per-pixel tolerance of them.
//
// SKYHOP_WRITE_RENDER_REFERENCES=1 rewrites the references from the current drawing instead of
// comparing (only do that when the look is meant to change, and check the pictures by eye).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "TestGame.h"
#include "engine/core/Random.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"

namespace sky {
namespace {

const std::string kReferenceDir = std::string(SKYHOP_TEST_DATA) + "/render/";
constexpr int kWidth = 640, kHeight = 360;

struct ReferenceScene {
    const char* scene;
    const char* map;  // chosen before the start, for the flight maps
    double seconds;   // game time before the picture
};

// Every kind of drawing: sprites still and turned, meshes, lines, trails, particles, skeletons,
// labels with outlines, clipped panels, and full-screen backgrounds.
constexpr ReferenceScene kScenes[] = {
    {"render_demo", "", 1.5},  {"skeleton_demo", "", 1.0}, {"title", "", 2.0},
    {"selectmap", "", 2.0},    {"ui_demo", "", 1.0},       {"e_01", "e_01", 3.0},
};

struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB
};

Picture Load(const std::string& path) {
    Picture pic;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return pic;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    pic.w = argb->w, pic.h = argb->h;
    pic.pixels.resize(std::size_t(pic.w) * pic.h);
    for (int y = 0; y < pic.h; ++y)
        std::memcpy(&pic.pixels[std::size_t(y) * pic.w], static_cast<std::uint8_t*>(argb->pixels) + y * argb->pitch,
                    std::size_t(pic.w) * 4);
    SDL_FreeSurface(argb);
    return pic;
}

// How far a drawn picture is from the reference. Each drawn pixel is matched with the closest of
// the reference's pixels at most one pixel away (the largest channel difference), since the two
// paths may put a sloped or fractional edge a pixel apart; then summarised over the picture.
struct Difference {
    double mean = 0;    // 0..255
    double over32 = 0;  // share of pixels off by more than 32
    double over96 = 0;  // share of pixels off by more than 96
};

Difference Compare(const Picture& drawn, const Picture& reference) {
    auto channelGap = [](std::uint32_t p, std::uint32_t q) {
        int worst = 0;
        for (int shift : {16, 8, 0}) worst = std::max(worst, std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF)));
        return worst;
    };
    Difference d;
    std::size_t over32 = 0, over96 = 0;
    double sum = 0;
    for (int y = 0; y < drawn.h; ++y)
        for (int x = 0; x < drawn.w; ++x) {
            const std::uint32_t p = drawn.pixels[std::size_t(y) * drawn.w + x];
            int best = 255;
            for (int dy = -1; dy <= 1 && best > 0; ++dy)
                for (int dx = -1; dx <= 1 && best > 0; ++dx) {
                    const int rx = std::clamp(x + dx, 0, reference.w - 1), ry = std::clamp(y + dy, 0, reference.h - 1);
                    best = std::min(best, channelGap(p, reference.pixels[std::size_t(ry) * reference.w + rx]));
                }
            sum += best;
            over32 += best > 32;
            over96 += best > 96;
        }
    const double n = double(drawn.pixels.size());
    d.mean = sum / n;
    d.over32 = double(over32) / n;
    d.over96 = double(over96) / n;
    return d;
}

// Draws a scene the way a headless run with a screenshot does, on the given drawing path.
Picture Draw(const ReferenceScene& s, const std::string& renderer, const std::string& path, std::string& backend) {
    Options o;
    o.width = kWidth;
    o.height = kHeight;
    o.offline = true;
    o.map = s.map;
    o.renderer = renderer;
    test::TestGame game({}, o);
    Random::Seed(17);
    if (!game.world().LoadSceneNow(s.scene)) return {};
    game.Run(s.seconds);
    game.host->Screenshot(path);
    game.Run(1.0 / 60);
    if (auto* rs = game.world().GetSystem<RenderSystem>(); rs && rs->device()) backend = rs->device()->BackendName();
    return Load(path);
}

class RenderReference : public ::testing::TestWithParam<const char*> {};

TEST_P(RenderReference, ShippedScenesMatchTheReferencePictures) {
    const std::string renderer = GetParam();
    const bool write = std::getenv("SKYHOP_WRITE_RENDER_REFERENCES") != nullptr;
    test::TempDir dir;
    for (const ReferenceScene& s : kScenes) {
        SCOPED_TRACE(s.scene);
        const std::string reference = kReferenceDir + "ref_" + s.scene + ".png";
        std::string backend;
        // SKYHOP_KEEP_RENDER_SHOTS=DIR keeps the drawn pictures there, to look at a failure.
        const char* keep = std::getenv("SKYHOP_KEEP_RENDER_SHOTS");
        const std::string shot = keep ? std::string(keep) + "/" + renderer + "_" + s.scene + ".png"
                                      : (dir.path() / "shot.png").string();
        Picture drawn = Draw(s, renderer, write ? reference : shot, backend);
        ASSERT_EQ(drawn.w, kWidth) << "no picture on " << renderer;
        if (write) continue;
        EXPECT_EQ(backend, renderer) << "drew on another backend";
        Picture expected = Load(reference);
        ASSERT_EQ(expected.w, kWidth) << "missing reference " << reference;
        ASSERT_EQ(expected.h, kHeight);
        Difference d = Compare(drawn, expected);
        // Edges may land a pixel apart and filter a little differently; shapes, colours, layering
        // and text must not change.
        EXPECT_LT(d.mean, 3.0) << renderer << " mean " << d.mean;
        EXPECT_LT(d.over32, 0.03) << renderer << " share over 32: " << d.over32;
        EXPECT_LT(d.over96, 0.005) << renderer << " share over 96: " << d.over96;
        std::printf("%s %s: mean %.2f, over 32 %.3f%%, over 96 %.3f%%\n", renderer.c_str(), s.scene, d.mean,
                    d.over32 * 100, d.over96 * 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RenderReference, ::testing::Values("gl", "software"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace sky
