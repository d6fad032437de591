#include "engine/render/RenderDevice.h"

#include <glm/common.hpp>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace sky {
namespace {

constexpr glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};

struct Rgb {
    int r, g, b;
};

Rgb Unpack(std::uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
            static_cast<int>(argb & 0xFF)};
}

class Pixels {
public:
    Pixels(std::vector<std::uint32_t> data, int width) : data_(std::move(data)), width_(width) {}
    Rgb At(int x, int y) const { return Unpack(data_.at(static_cast<std::size_t>(y) * width_ + x)); }

private:
    std::vector<std::uint32_t> data_;
    int width_;
};

// A point expected to show mostly one channel, or the black background.
struct Probe {
    int x, y;
    char expect;  // 'r', 'g', 'b' or '0' for background
};

void ExpectProbes(const Pixels& pixels, std::span<const Probe> probes) {
    for (const Probe& p : probes) {
        Rgb c = pixels.At(p.x, p.y);
        SCOPED_TRACE("pixel " + std::to_string(p.x) + "," + std::to_string(p.y) + " = " + std::to_string(c.r) +
                     "," + std::to_string(c.g) + "," + std::to_string(c.b));
        switch (p.expect) {
            case 'r': EXPECT_TRUE(c.r > 180 && c.g < 70 && c.b < 70); break;
            case 'g': EXPECT_TRUE(c.g > 180 && c.r < 70 && c.b < 70); break;
            case 'b': EXPECT_TRUE(c.b > 180 && c.r < 70 && c.g < 70); break;
            default: EXPECT_TRUE(c.r == 0 && c.g == 0 && c.b == 0); break;
        }
    }
}

// The backend the drawing tests run on; each runs on both.
RenderBackend gBackend = RenderBackend::Auto;

std::unique_ptr<RenderDevice> Offscreen(int w = 64, int h = 64) {
    RenderDeviceDef def;
    def.width = w;
    def.height = h;
    def.backend = gBackend;
    return RenderDevice::Create(def);
}

class RenderDeviceOn : public ::testing::TestWithParam<RenderBackend> {
protected:
    void SetUp() override { gBackend = GetParam(); }
    void TearDown() override { gBackend = RenderBackend::Auto; }
    const char* Name() const { return GetParam() == RenderBackend::Gl ? "gl" : "software"; }
};

TextureHandle WhiteTexture(RenderDevice& device) {
    const std::uint32_t white[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    return device.CreateTexture(2, 2, white, 8, {2.0f, 2.0f});
}

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("skyhop_" + std::to_string(getpid()) + "_" + name)).string();
}

Pixels LoadPng(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    if (loaded == nullptr) return {{}, 0};
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    std::vector<std::uint32_t> data(static_cast<std::size_t>(argb->w) * argb->h);
    for (int y = 0; y < argb->h; ++y) {
        std::memcpy(&data[static_cast<std::size_t>(y) * argb->w],
                    static_cast<std::uint8_t*>(argb->pixels) + y * argb->pitch, static_cast<std::size_t>(argb->w) * 4);
    }
    int w = argb->w;
    SDL_FreeSurface(argb);
    return {std::move(data), w};
}

TEST_P(RenderDeviceOn, OffscreenStartsNoVideoSubsystem) {
    const Uint32 videoBefore = SDL_WasInit(SDL_INIT_VIDEO);
    auto device = Offscreen(80, 50);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->Size(), glm::ivec2(80, 50));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), videoBefore);
}

TEST(RenderDevice, RejectsBadSize) {
    RenderDeviceDef def;
    def.width = 0;
    EXPECT_EQ(RenderDevice::Create(def), nullptr);
}

// A red diamond (a square turned 45 degrees, drawn as a tinted texture) and a triangle with one
// colour per corner; the PNG screenshot must show both where they were drawn.
TEST_P(RenderDeviceOn, ScreenshotShowsRotatedQuadAndVertexColours) {
    auto device = Offscreen(128, 64);
    ASSERT_NE(device, nullptr);
    TextureHandle white = WhiteTexture(*device);
    ASSERT_TRUE(white);

    device->BeginFrame(kBlack);
    const glm::vec2 diamond[4] = {{32, 12}, {52, 32}, {32, 52}, {12, 32}};
    EXPECT_TRUE(device->DrawTexture(white, diamond, {}, {1.0f, 0.0f, 0.0f, 1.0f}));
    const RenderVertex triangle[3] = {
        {{68, 4}, {1, 0, 0, 1}, {}},
        {{124, 4}, {0, 1, 0, 1}, {}},
        {{68, 60}, {0, 0, 1, 1}, {}},
    };
    EXPECT_TRUE(device->DrawTriangles(triangle, {}));
    device->EndFrame();

    const Probe probes[] = {
        {32, 32, 'r'}, {32, 16, 'r'}, {48, 32, 'r'},  // inside the diamond
        {15, 15, '0'}, {49, 49, '0'},                 // inside its bounding box, outside the diamond
        {70, 6, 'r'},  {120, 6, 'g'}, {70, 56, 'b'},  // near each triangle corner
        {120, 56, '0'},                               // beyond the hypotenuse
    };
    const std::string path = TempPath("shot.png");
    ASSERT_TRUE(device->SaveScreenshot(path));
    ExpectProbes(LoadPng(path), probes);
    std::filesystem::remove(path);
    // The same frame can still be read back after EndFrame offscreen.
    ExpectProbes(Pixels(device->ReadPixels(), 128), probes);
}

TEST_P(RenderDeviceOn, ClipRectsNestAndRestore) {
    auto device = Offscreen();
    ASSERT_NE(device, nullptr);
    device->BeginFrame(kBlack);
    device->PushClipRect({0, 0, 32, 64});
    device->DrawRect({0, 0, 64, 32}, {1, 0, 0, 1});
    device->PushClipRect({40, 0, 24, 64});  // no overlap with the outer clip: draws nothing
    device->DrawRect({0, 0, 64, 64}, {0, 1, 0, 1});
    device->PopClipRect();
    const RenderVertex tri[3] = {{{0, 34}, {0, 0, 1, 1}, {}}, {{64, 34}, {0, 0, 1, 1}, {}}, {{0, 63}, {0, 0, 1, 1}, {}}};
    device->DrawTriangles(tri, {});
    device->PopClipRect();
    device->DrawRect({48, 48, 16, 16}, {0, 1, 0, 1});  // unclipped again
    device->EndFrame();

    const Probe probes[] = {
        {10, 10, 'r'}, {40, 10, '0'},  // rect cut at the clip edge
        {4, 40, 'b'},  {40, 36, '0'},  // triangles are clipped too
        {56, 56, 'g'},
    };
    ExpectProbes(Pixels(device->ReadPixels(), 64), probes);
}

TEST_P(RenderDeviceOn, RoundJoinsFillTheOuterCorner) {
    const glm::vec2 elbow[3] = {{10, 10}, {40, 10}, {40, 50}};
    for (bool round : {false, true}) {
        SCOPED_TRACE(round ? "round joins" : "plain joins");
        auto device = Offscreen();
        ASSERT_NE(device, nullptr);
        device->BeginFrame(kBlack);
        EXPECT_TRUE(device->DrawPolyline(elbow, 10.0f, {0, 1, 0, 1}, false, round));
        device->EndFrame();
        // Both segments, and the outer corner of the bend, which only a round join covers.
        const Probe probes[] = {{20, 10, 'g'}, {40, 30, 'g'}, {43, 7, round ? 'g' : '0'}, {20, 20, '0'}};
        ExpectProbes(Pixels(device->ReadPixels(), 64), probes);
    }
}

// A background quad reaching far past the screen (the software renderer would allocate for its
// whole size) and a huge vertex-coloured triangle, whose colours must survive being cut.
TEST_P(RenderDeviceOn, HugeShapesAreCutToTheScreen) {
    auto device = Offscreen();
    ASSERT_NE(device, nullptr);
    TextureHandle white = WhiteTexture(*device);
    for (float far : {1.0e5f, 1.0e9f, 1.0e30f}) {
        SCOPED_TRACE(far);
        device->BeginFrame(kBlack);
        const glm::vec2 quad[4] = {{-far, -far}, {far, -far}, {far, far}, {-far, far}};
        EXPECT_TRUE(device->DrawTexture(white, quad, {}, {1.0f, 0.0f, 0.0f, 1.0f}));
        device->EndFrame();
        // Beyond about 1e15 even doubles cannot place the quad's diagonal; only ask for no harm.
        if (far > 1.0e15f) continue;
        ExpectProbes(Pixels(device->ReadPixels(), 64), std::vector<Probe>{{0, 0, 'r'}, {32, 32, 'r'}, {63, 63, 'r'}});
    }

    // The screen centre is the triangle's centroid: a third of each corner's colour.
    const float l = 1.0e5f;
    const RenderVertex triangle[3] = {
        {{32.5f, 32.5f - 2 * l}, {1, 0, 0, 1}, {}},
        {{32.5f - 2 * l, 32.5f + l}, {0, 1, 0, 1}, {}},
        {{32.5f + 2 * l, 32.5f + l}, {0, 0, 1, 1}, {}},
    };
    device->BeginFrame(kBlack);
    EXPECT_TRUE(device->DrawTriangles(triangle, {}));
    device->EndFrame();
    const Rgb centre = Pixels(device->ReadPixels(), 64).At(32, 32);
    EXPECT_NEAR(centre.r, 85, 3);
    EXPECT_NEAR(centre.g, 85, 3);
    EXPECT_NEAR(centre.b, 85, 3);
}

// Large pictures over most of a real-size screen, cut at its edges: the software renderer's
// triangle filler overflowed on such triangles and read far outside the picture.
TEST_P(RenderDeviceOn, LargePicturesCutAtTheScreenEdgesDraw) {
    auto device = Offscreen(1280, 720);
    ASSERT_NE(device, nullptr);
    struct Case {
        int texW, texH;
        float quadW, quadH;
    } cases[] = {{1024, 1024, 900, 900}, {2048, 800, 2000, 800}, {3000, 3000, 3000, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texW);
        std::vector<std::uint32_t> pixels(std::size_t(c.texW) * c.texH, 0xff00ff00u);
        TextureHandle t = device->CreateTexture(c.texW, c.texH, pixels.data(), c.texW * 4,
                                                {float(c.texW), float(c.texH)});
        ASSERT_TRUE(t);
        device->BeginFrame(kBlack);
        const glm::vec2 quad[4] = {{640 - c.quadW / 2, 360 - c.quadH / 2}, {640 + c.quadW / 2, 360 - c.quadH / 2},
                                   {640 + c.quadW / 2, 360 + c.quadH / 2}, {640 - c.quadW / 2, 360 + c.quadH / 2}};
        EXPECT_TRUE(device->DrawTexture(t, quad));
        device->EndFrame();
        ExpectProbes(Pixels(device->ReadPixels(), 1280), std::vector<Probe>{{640, 360, 'g'}, {640, 2, 'g'}});
    }
}

TEST_P(RenderDeviceOn, DegenerateDrawsAreRefused) {
    auto device = Offscreen();
    ASSERT_NE(device, nullptr);
    device->BeginFrame(kBlack);
    const glm::vec2 corners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const glm::vec2 one[1] = {{5, 5}};
    const float inf = std::numeric_limits<float>::infinity();
    const RenderVertex behindCamera[3] = {{{inf, 0}, {1, 1, 1, 1}, {}}, {{1, 0}, {1, 1, 1, 1}, {}}, {{0, 1}, {1, 1, 1, 1}, {}}};
    const RenderVertex pair[2] = {{{0, 0}, {1, 1, 1, 1}, {}}, {{1, 0}, {1, 1, 1, 1}, {}}};
    const int outOfRange[3] = {0, 1, 7};
    EXPECT_FALSE(device->DrawTexture({}, corners));
    EXPECT_FALSE(device->DrawPolyline(one, 4.0f, {1, 1, 1, 1}));
    EXPECT_FALSE(device->DrawTriangles(behindCamera, {}));
    EXPECT_FALSE(device->DrawTriangles(pair, {}));  // not a whole triangle
    EXPECT_FALSE(device->DrawTriangles(pair, outOfRange));
    EXPECT_FALSE(device->DrawRect({0, 0, 0, 10}, {1, 1, 1, 1}));
    device->PopClipRect();  // unbalanced: a warning, not a crash
    device->EndFrame();
    ExpectProbes(Pixels(device->ReadPixels(), 64), std::vector<Probe>{{0, 0, '0'}, {5, 5, '0'}});
}

TEST_P(RenderDeviceOn, HandlesOutliveTheirDevice) {
    TextureHandle kept;
    {
        auto device = Offscreen();
        ASSERT_NE(device, nullptr);
        kept = WhiteTexture(*device);
        ASSERT_TRUE(kept && kept->Valid());
        TextureHandle dropped = WhiteTexture(*device);  // freed before the device: normal path
    }
    EXPECT_FALSE(kept->Valid());
    EXPECT_EQ(kept->Width(), 2);
    auto other = Offscreen();
    ASSERT_NE(other, nullptr);
    other->BeginFrame(kBlack);
    const glm::vec2 corners[4] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    EXPECT_FALSE(other->DrawTexture(kept, corners));
    RenderVertex tri[3] = {{{0, 0}, {1, 1, 1, 1}, {}}, {{64, 0}, {1, 1, 1, 1}, {}}, {{0, 64}, {1, 1, 1, 1}, {}}};
    EXPECT_FALSE(other->DrawTriangles(tri, {}, kept));  // not drawn as a flat white shape either
    other->EndFrame();
    ExpectProbes(Pixels(other->ReadPixels(), 64), std::vector<Probe>{{5, 5, '0'}});
}

// Upright pictures take a fast path (a rectangle copy in software, a plain quad in GL) and are
// cut to the screen with their uvs; mirrored ones too. A picture red on its left half and blue on
// its right, drawn from off the left edge to x = 96: its halves must meet at x = 32.
TEST_P(RenderDeviceOn, UprightPicturesKeepTheirPixelsWhereCut) {
    auto device = Offscreen();
    ASSERT_NE(device, nullptr);
    std::vector<std::uint32_t> halves(64 * 8, 0xFFFF0000u);
    for (int y = 0; y < 8; ++y) std::fill(halves.begin() + y * 64 + 32, halves.begin() + y * 64 + 64, 0xFF0000FFu);
    TextureHandle t = device->CreateTexture(64, 8, halves.data(), 64 * 4, {64.0f, 8.0f});
    ASSERT_TRUE(t);
    struct Case {
        float left, right;  // x of corners 0 and 1: mirrored when left > right
        std::vector<Probe> probes;
    } cases[] = {
        {-32.0f, 96.0f, {{10, 32, 'r'}, {26, 32, 'r'}, {38, 32, 'b'}, {63, 32, 'b'}}},
        {96.0f, -32.0f, {{10, 32, 'b'}, {26, 32, 'b'}, {38, 32, 'r'}, {63, 32, 'r'}}},
        {-1000.0f, 96.0f, {{10, 32, 'b'}, {63, 32, 'b'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        device->BeginFrame(kBlack);
        const glm::vec2 quad[4] = {{c.left, 8}, {c.right, 8}, {c.right, 56}, {c.left, 56}};
        EXPECT_TRUE(device->DrawTexture(t, quad));
        device->EndFrame();
        Pixels pixels(device->ReadPixels(), 64);
        ExpectProbes(pixels, c.probes);
        ExpectProbes(pixels, std::vector<Probe>{{32, 4, '0'}, {32, 60, '0'}});
    }
}

// Offscreen GL starts with the first frame; a texture made before that waits for it and draws.
TEST_P(RenderDeviceOn, TexturesMadeBeforeTheFirstFrameDraw) {
    auto device = Offscreen();
    ASSERT_NE(device, nullptr);
    const std::uint32_t green[4] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
    TextureHandle early = device->CreateTexture(2, 2, green, 8, {2.0f, 2.0f});
    ASSERT_TRUE(early && early->Valid());
    device->BeginFrame(kBlack);
    EXPECT_STREQ(device->BackendName(), Name());
    const glm::vec2 quad[4] = {{0, 0}, {32, 0}, {32, 64}, {0, 64}};
    EXPECT_TRUE(device->DrawTexture(early, quad));
    device->EndFrame();
    ExpectProbes(Pixels(device->ReadPixels(), 64), std::vector<Probe>{{16, 32, 'g'}, {48, 32, '0'}});
}

// Pictures are cut to their visible part, shapes that cannot show are skipped, opaque pictures
// replace what is below instead of blending, and pictures laid one texel to one whole pixel (or of
// one colour) are sampled without filtering: fewer pixels and cheaper ones, the same picture.
TEST_P(RenderDeviceOn, SavingsLeaveThePictureAsItWas) {
    auto device = Offscreen();
    ASSERT_NE(device, nullptr);
    // Clear but for a red square with a half-transparent rim on texels 10..17 x 6..13.
    std::vector<std::uint32_t> sparsePixels(32 * 32, 0x00FFFFFFu);
    for (int y = 6; y < 14; ++y)
        for (int x = 10; x < 18; ++x)
            sparsePixels[std::size_t(y * 32 + x)] = (x == 10 || x == 17 || y == 6 || y == 13) ? 0x80FF0000u : 0xFFFF0000u;
    const std::vector<std::uint32_t> solidPixels(16 * 16, 0xFF0000FFu);
    const std::vector<std::uint32_t> clearPixels(8 * 8, 0x00FFFFFFu);
    TextureHandle sparse = device->CreateTexture(32, 32, sparsePixels.data(), 32 * 4, {32.0f, 32.0f});
    TextureHandle solid = device->CreateTexture(16, 16, solidPixels.data(), 16 * 4, {16.0f, 16.0f});
    TextureHandle clear = device->CreateTexture(8, 8, clearPixels.data(), 8 * 4, {8.0f, 8.0f});
    // Large enough to go in pieces where the backend can: opaque blue top left, see-through
    // red top right and bottom left, clear bottom right.
    std::vector<std::uint32_t> quartersPixels(128 * 128, 0x00FFFFFFu);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if (x < 64 || y < 64) quartersPixels[std::size_t(y * 128 + x)] = x < 64 && y < 64 ? 0xFF0000FFu : 0x80FF0000u;
    TextureHandle quarters = device->CreateTexture(128, 128, quartersPixels.data(), 128 * 4, {128.0f, 128.0f});
    ASSERT_TRUE(sparse && solid && clear && quarters);
    const bool inPieces = GetParam() == RenderBackend::Gl;

    const float c = std::cos(0.5f), d = std::sin(0.5f);
    auto turned = [&](glm::vec2 p) { return glm::vec2(32 + (p.x - 32) * c - (p.y - 32) * d, 32 + (p.x - 32) * d + (p.y - 32) * c); };
    const glm::vec2 full[4] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    const glm::vec2 turn[4] = {turned({12, 12}), turned({52, 12}), turned({52, 52}), turned({12, 52})};
    const glm::vec2 oneToOne[4] = {{16, 16}, {48, 16}, {48, 48}, {16, 48}};
    const glm::vec2 halfOff[4] = {{16.5f, 16}, {48.5f, 16}, {48.5f, 48}, {16.5f, 48}};
    const glm::vec2 pastTheEdges[4] = {{-40, -24}, {88, -24}, {88, 104}, {-40, 104}};
    struct Case {
        const char* name;
        const TextureHandle& texture;
        const glm::vec2* corners;
        UvRect uv;
        float alpha;
        double drawn;  // share of the whole quad's pixels still drawn
        bool opaque;   // some of it drawn without blending
        bool nearest;  // drawn without filtering
    } cases[] = {
        {"upright", sparse, full, {}, 1.0f, 10.0 / 32 * 10.0 / 32, false, false},
        {"mirrored", sparse, full, {{1, 0}, {0, 1}}, 1.0f, 10.0 / 32 * 10.0 / 32, false, false},
        {"turned", sparse, turn, {}, 0.7f, 10.0 / 32 * 10.0 / 32, false, false},
        {"right half", sparse, full, {{0.5f, 0}, {1, 1}}, 1.0f, 3.0 / 16 * 10.0 / 32, false, false},
        {"one to one", sparse, oneToOne, {}, 1.0f, 10.0 / 32 * 10.0 / 32, false, true},
        {"one to one, mirrored", sparse, oneToOne, {{1, 0}, {0, 1}}, 1.0f, 10.0 / 32 * 10.0 / 32, false, true},
        {"one to one, half a pixel off", sparse, halfOff, {}, 1.0f, 10.0 / 32 * 10.0 / 32, false, false},
        {"opaque", solid, turn, {}, 1.0f, 1.0, true, true},  // one colour: any texel is the same
        {"opaque, tinted see-through", solid, full, {}, 0.5f, 1.0, false, true},
        {"tinted invisible", sparse, full, {}, 0.0f, 0.0, false, false},
        {"clear", clear, full, {}, 1.0f, 0.0, false, false},
        // In pieces the clear cells of the bottom right quarter (from texel 72 on) are left out.
        {"in pieces", quarters, turn, {}, 1.0f, inPieces ? 1.0 - 56.0 * 56.0 / (128.0 * 128.0) : 1.0, inPieces, false},
        {"in pieces, mirrored", quarters, full, {{1, 0}, {0, 1}}, 1.0f, inPieces ? 1.0 - 56.0 * 56.0 / (128.0 * 128.0) : 1.0,
         inPieces, false},
        // Pieces wholly beside the screen are not sent (the share is what the pieces touching it cover).
        {"in pieces, one to one, past the edges", quarters, pastTheEdges, {}, 1.0f,
         inPieces ? 7872.0 / (128.0 * 128.0) : 1.0, inPieces, true},
    };
    RenderDevice::Capture capture;
    device->SetCapture(&capture);
    auto area = [](const std::vector<RenderVertex>& t) {
        double sum = 0;
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            const glm::vec2 u = t[i + 1].position - t[i].position, v = t[i + 2].position - t[i].position;
            sum += std::abs(double(u.x) * v.y - double(u.y) * v.x) / 2;
        }
        return sum;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<std::uint32_t> pictures[2];
        double pixels[2] = {0, 0};
        bool opaque = false, nearest = false;
        for (int lean = 0; lean < 2; ++lean) {
            capture.lean = lean == 1;
            device->BeginFrame(kBlack);
            device->DrawRect({0, 0, 64, 32}, {0.0f, 1.0f, 0.0f, 1.0f});
            EXPECT_TRUE(device->DrawTexture(k.texture, k.corners, k.uv, {1.0f, 1.0f, 1.0f, k.alpha}));
            device->EndFrame();
            pictures[lean] = device->ReadPixels();
            for (const auto& shape : capture.shapes)
                if (shape.texture == k.texture.get()) {
                    pixels[lean] += area(shape.triangles);
                    opaque = opaque || shape.opaque;
                    nearest = nearest || shape.nearest;
                    glm::vec2 lo(1e9f), hi(-1e9f);
                    for (const RenderVertex& v : shape.triangles) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
                    if (lean == 1) EXPECT_TRUE(hi.x > 0 && hi.y > 0 && lo.x < 64 && lo.y < 64) << "sent, though beside the screen";
                }
        }
        EXPECT_EQ(opaque, k.opaque);
        EXPECT_EQ(nearest, k.nearest);
        EXPECT_NEAR(pixels[1], pixels[0] * k.drawn, pixels[0] * 0.02);
        ASSERT_EQ(pictures[0].size(), pictures[1].size());
        int worst = 0, moved = 0;
        for (std::size_t i = 0; i < pictures[0].size(); ++i) {
            int most = 0;
            for (int shift = 0; shift < 32; shift += 8)
                most = std::max(most, std::abs(int((pictures[0][i] >> shift) & 0xFF) - int((pictures[1][i] >> shift) & 0xFF)));
            worst = std::max(worst, most);
            moved += most > 2;
        }
        // The software fallback samples the nearest texel along turned triangles, so cutting
        // one may move its edge by a texel; everywhere else the pixels stay.
        if (GetParam() == RenderBackend::Software && k.corners == turn) EXPECT_LE(moved, 64);
        else EXPECT_LE(worst, 2);
    }
    device->SetCapture(nullptr);
}

// What a later opaque picture covers may be left undrawn; what it does not cover (outside its
// clip, or drawn after it) must look as if everything had been drawn in order.
TEST_P(RenderDeviceOn, OpaquePicturesHideOnlyWhatTheyCover) {
    auto device = Offscreen(160, 120);
    ASSERT_NE(device, nullptr);
    std::vector<std::uint32_t> halvesPixels(16 * 16, 0xFFFF0000u);  // red left half, green right half
    for (int y = 0; y < 16; ++y) std::fill(halvesPixels.begin() + y * 16 + 8, halvesPixels.begin() + y * 16 + 16, 0xFF00FF00u);
    const std::vector<std::uint32_t> bluePixels(16 * 16, 0xFF0000FFu);
    TextureHandle halves = device->CreateTexture(16, 16, halvesPixels.data(), 16 * 4, {16.0f, 16.0f});
    TextureHandle blue = device->CreateTexture(16, 16, bluePixels.data(), 16 * 4, {16.0f, 16.0f});
    ASSERT_TRUE(halves && blue);

    device->BeginFrame(kBlack);
    const glm::vec2 screen[4] = {{0, 0}, {160, 0}, {160, 120}, {0, 120}};
    EXPECT_TRUE(device->DrawTexture(halves, screen));
    const RenderVertex tri[3] = {{{60, 30}, {0, 0, 1, 1}, {}}, {{150, 30}, {0, 0, 1, 1}, {}}, {{60, 90}, {0, 0, 1, 1}, {}}};
    device->DrawTriangles(tri, {});
    device->PushClipRect({0, 0, 80, 120});  // the blue picture shows only left of x 80
    const glm::vec2 middle[4] = {{20, 20}, {140, 20}, {140, 100}, {20, 100}};
    EXPECT_TRUE(device->DrawTexture(blue, middle));
    device->PopClipRect();
    device->DrawRect({40, 40, 10, 10}, {1, 0, 0, 1});
    device->EndFrame();

    const Probe probes[] = {
        {10, 60, 'r'},  {50, 10, 'r'},   {150, 60, 'g'}, {120, 110, 'g'},  // the background around it
        {50, 60, 'b'},  {70, 40, 'b'},                                    // the blue picture, over both
        {120, 35, 'b'}, {100, 80, 'g'},                                   // right of the clip: as drawn
        {45, 45, 'r'},                                                    // drawn after it
    };
    ExpectProbes(Pixels(device->ReadPixels(), 160), probes);
}

INSTANTIATE_TEST_SUITE_P(Backends, RenderDeviceOn, ::testing::Values(RenderBackend::Gl, RenderBackend::Software),
                         [](const auto& info) { return info.param == RenderBackend::Gl ? "gl" : "software"; });

// Left to itself the device draws with GL; SKYHOP_RENDERER=software picks the fallback.
TEST(RenderDevice, TheEnvironmentPicksTheBackend) {
    for (const char* wanted : {"gl", "software"}) {
        SCOPED_TRACE(wanted);
        setenv("SKYHOP_RENDERER", wanted, 1);
        auto device = Offscreen();
        unsetenv("SKYHOP_RENDERER");
        ASSERT_NE(device, nullptr);
        device->BeginFrame(kBlack);
        device->EndFrame();
        EXPECT_STREQ(device->BackendName(), wanted);
    }
}

// The window path without a display, on SDL's dummy video driver (software fallback included).
TEST(RenderDevice, WindowReadsBackBeforePresent) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "video already started by another test";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    {
        RenderDeviceDef def;
        def.mode = RenderMode::Window;
        def.width = 48;
        def.height = 32;
        def.vsync = false;
        auto device = RenderDevice::Create(def);
        if (device == nullptr) {
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
            GTEST_SKIP() << "no dummy video driver in this SDL build";
        }
        EXPECT_EQ(device->Size(), glm::ivec2(48, 32));
        device->BeginFrame(kBlack);
        device->DrawRect({0, 0, 24, 32}, {0, 0, 1, 1});
        const std::string path = TempPath("window.png");
        EXPECT_TRUE(device->SaveScreenshot(path));
        ExpectProbes(LoadPng(path), std::vector<Probe>{{4, 4, 'b'}, {40, 4, '0'}});
        std::filesystem::remove(path);
        device->EndFrame();
        EXPECT_TRUE(device->ReadPixels().empty());  // presented: contents undefined
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

}  // namespace
}  // namespace sky
