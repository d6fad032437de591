/*
 * Renders strings through FontCache on a small offscreen RenderDevice and judges them by texture
 * size and by the pixels read back. A test makes its device first, takes that device's own cache
 * or builds one from a chosen face list, and passes the handle from RenderText to Draw, which
 * returns the whole device's pixels. The results depend on fonts installed on the machine, both
 * the CJK face and DejaVu.
 */
#include "engine/render/FontCache.h"
#include "engine/render/RenderDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace sky {
namespace {

std::unique_ptr<RenderDevice> Offscreen(int w, int h) {
    RenderDeviceDef def;
    def.width = w;
    def.height = h;
    return RenderDevice::Create(def);
}

// The text drawn at its own size at the top-left of a black device.
std::vector<std::uint32_t> Draw(RenderDevice& device, const TextureHandle& text) {
    const glm::vec2 s = text->PixelSize();
    const glm::vec2 corners[4] = {{0, 0}, {s.x, 0}, {s.x, s.y}, {0, s.y}};
    device.BeginFrame({0, 0, 0, 1});
    EXPECT_TRUE(device.DrawTexture(text, corners));
    device.EndFrame();
    return device.ReadPixels();
}

int CountLit(const std::vector<std::uint32_t>& px) {
    int lit = 0;
    // The mask drops alpha, so the opaque black background does not count as lit.
    for (std::uint32_t p : px) lit += (p & 0xFFFFFF) != 0;
    return lit;
}

TEST(RenderText, ChineseAndEnglishRender) {
    auto device = Offscreen(128, 64);
    ASSERT_NE(device, nullptr);
    FontCache& fonts = device->Fonts();
    ASSERT_NE(fonts.ActiveFace(), nullptr);
    EXPECT_NE(fonts.ActiveFace()->path.find("NotoSansCJK"), std::string::npos) << "fonts-noto-cjk is installed";

    TextStyle style;
    style.pointSize = 32;
    TextureHandle hello = fonts.RenderText("你好", style);
    ASSERT_TRUE(hello);
    // Two square glyphs of about one em each.
    EXPECT_GT(hello->Width(), 50);
    EXPECT_LT(hello->Width(), 90);
    EXPECT_GT(hello->Height(), 30);
    EXPECT_LT(hello->Height(), 60);
    EXPECT_GT(CountLit(Draw(*device, hello)), 150);

    // Missing glyphs would all be the same box: the two characters must differ.
    TextureHandle ni = fonts.RenderText("你", style);
    TextureHandle hao = fonts.RenderText("好", style);
    ASSERT_TRUE(ni && hao);
    EXPECT_NE(Draw(*device, ni), Draw(*device, hao));

    TextureHandle english = fonts.RenderText("Hello", style);
    ASSERT_TRUE(english);
    EXPECT_GT(CountLit(Draw(*device, english)), 100);

    // Empty text gives an empty handle, which Draw could not take: it reads the handle's size
    // straight away.
    EXPECT_FALSE(fonts.RenderText("", style));
}

TEST(RenderText, CachedByContentAndStyle) {
    auto device = Offscreen(16, 16);
    ASSERT_NE(device, nullptr);
    FontCache& fonts = device->Fonts();
    TextStyle white;
    TextStyle red;
    red.colour = {1, 0, 0, 1};
    TextureHandle a = fonts.RenderText("起飞", white);
    ASSERT_TRUE(a);
    // Handles are compared, not pixels, so this asks for the very same texture back.
    EXPECT_EQ(fonts.RenderText("起飞", white), a);
    EXPECT_NE(fonts.RenderText("起飞", red), a);
    EXPECT_NE(fonts.RenderText("起飞!", white), a);
}

TEST(RenderText, OutlineGrowsThePictureAndRingsTheGlyphs) {
    auto device = Offscreen(128, 64);
    ASSERT_NE(device, nullptr);
    TextStyle plain;
    plain.pointSize = 28;
    plain.colour = {1, 1, 0, 1};
    // Copied from plain so that the outline alone accounts for any difference in size.
    TextStyle outlined = plain;
    outlined.outlinePixels = 3;
    outlined.outlineColour = {0, 0, 1, 1};
    TextureHandle a = device->Fonts().RenderText("Hop 跳", plain);
    TextureHandle b = device->Fonts().RenderText("Hop 跳", outlined);
    ASSERT_TRUE(a && b);
    // Three pixels of outline on both sides: 2 * 3 = 6.
    EXPECT_EQ(b->Width(), a->Width() + 6);
    EXPECT_EQ(b->Height(), a->Height() + 6);

    // A wider picture would be cut off when drawn, and x = 128 in the lookup below would read the
    // start of the next row.
    ASSERT_LE(b->Width(), 128);
    ASSERT_LE(b->Height(), 64);
    const std::vector<std::uint32_t> px = Draw(*device, b);
    // Rows are as long as the device is wide, 128, not as long as the picture.
    auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y) * 128 + x]; };
    // Red is in bits 16-23, green in 8-15, blue in 0-7. Blended edge pixels may match neither
    // colour test and are then not counted.
    auto isYellow = [](std::uint32_t p) { return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 50; };
    auto isBlue = [](std::uint32_t p) { return (p & 0xFF) > 200 && ((p >> 16) & 0xFF) < 50 && ((p >> 8) & 0xFF) < 50; };
    int yellow = 0;
    int blue = 0;
    int bareEdges = 0;  // glyph pixels with background two pixels away: the rim has a gap
    for (int y = 0; y < b->Height(); ++y) {
        for (int x = 0; x < b->Width(); ++x) {
            blue += isBlue(at(x, y));
            if (!isYellow(at(x, y))) continue;
            ++yellow;
            // Two pixels is less than the outline's three: from a glyph's edge at x = 10 the rim
            // covers 11 to 13, so x = 12 must not be black.
            for (auto [dx, dy] : {std::pair{2, 0}, {-2, 0}, {0, 2}, {0, -2}}) {
                const int nx = x + dx;
                const int ny = y + dy;
                const bool inside = nx >= 0 && ny >= 0 && nx < b->Width() && ny < b->Height();
                // Leaving the picture counts as a gap too, and testing it first keeps the lookup
                // from a negative index.
                bareEdges += !inside || (at(nx, ny) & 0xFFFFFF) == 0;
            }
        }
    }
    // Without enough yellow pixels the gap count below would be zero for want of anything to
    // check.
    EXPECT_GT(yellow, 50);
    EXPECT_GT(blue, 50);
    EXPECT_EQ(bareEdges, 0);
}

TEST(RenderText, WrapsToTheGivenWidth) {
    auto device = Offscreen(16, 16);
    ASSERT_NE(device, nullptr);
    TextStyle style;
    style.pointSize = 20;
    // Rendered before the wrap width is set, as the one-line measure for the wrapped text.
    TextureHandle line = device->Fonts().RenderText("fly over the sea", style);
    style.wrapWidth = 80;
    style.align = TextAlign::Center;
    TextureHandle wrapped = device->Fonts().RenderText("fly over the sea", style);
    ASSERT_TRUE(line && wrapped);
    EXPECT_GT(line->Width(), 80);
    EXPECT_LE(wrapped->Width(), 80);
    EXPECT_GE(wrapped->Height(), 2 * line->Height() - 4);
}

TEST(RenderText, FallsBackToTheNextFaceThatOpens) {
    auto device = Offscreen(64, 32);
    ASSERT_NE(device, nullptr);
    FontCache fonts(*device, {{"/nonexistent/font.ttf", 0}, {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0}});
    ASSERT_NE(fonts.ActiveFace(), nullptr);
    EXPECT_EQ(fonts.ActiveFace()->path, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    TextureHandle t = fonts.RenderText("Hi");
    ASSERT_TRUE(t);
    EXPECT_GT(CountLit(Draw(*device, t)), 20);

    // With no face that opens, the cache can still be built and asked for text, but gives empty
    // handles.
    FontCache none(*device, {{"/nonexistent/font.ttf", 0}});
    EXPECT_EQ(none.ActiveFace(), nullptr);
    EXPECT_FALSE(none.RenderText("Hi"));
}

}  // namespace
}  // namespace sky
