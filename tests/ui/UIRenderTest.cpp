// What the widgets put on screen: Chinese labels, atlas sprites, pictures set at run time,
// clipping and inherited alpha, read back from an offscreen device.
#include <gtest/gtest.h>

#include <cstdint>

#include "ui/UILabel.h"
#include "ui/UIPanel.h"
#include "ui/UITexture.h"
#include "UIFixture.h"

namespace sky {
namespace {

class UIRenderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(render->device(), nullptr); }
    GameObject* Child(const std::string& name, Vec2 position, GameObject* parent = nullptr) {
        GameObject* o = UITools::AddChild(parent ? parent : ui.root->gameObject(), name);
        o->SetLocalPosition({position, 0});
        return o;
    }
    // Draws a frame and keeps its pixels.
    void Draw() {
        ui.Frame();
        pixels = render->device()->ReadPixels();
        ASSERT_EQ(pixels.size(), 1280u * 720u);
    }
    Color At(Vec2 virtualPoint) const {
        Vec2 s = ui.Screen(virtualPoint);
        std::uint32_t p = pixels[std::size_t(int(s.y)) * 1280 + std::size_t(int(s.x))];
        return {float((p >> 16) & 255) / 255, float((p >> 8) & 255) / 255, float(p & 255) / 255, 1};
    }
    // White pixels of a box (virtual centre and size) as a mask.
    std::vector<bool> WhiteMask(Vec2 centre, Vec2 size) const {
        Vec2 lo = ui.Screen(centre + Vec2(-size.x, size.y) * 0.5f);
        Vec2 hi = ui.Screen(centre + Vec2(size.x, -size.y) * 0.5f);
        std::vector<bool> mask;
        for (int y = int(lo.y); y < int(hi.y); ++y)
            for (int x = int(lo.x); x < int(hi.x); ++x) {
                std::uint32_t p = pixels[std::size_t(y) * 1280 + std::size_t(x)];
                mask.push_back(((p >> 16) & 255) > 230 && ((p >> 8) & 255) > 230 && (p & 255) > 230);
            }
        return mask;
    }
    static void ExpectColour(Color got, Color want) {
        EXPECT_NEAR(got.r, want.r, 0.03);
        EXPECT_NEAR(got.g, want.g, 0.03);
        EXPECT_NEAR(got.b, want.b, 0.03);
    }

    test::UIFixture ui{1280, 720, true};
    RenderSystem* render = ui.render;
    std::vector<std::uint32_t> pixels;
    // What the only camera clears to.
    Color background() const { return ui.root->uiCamera()->backgroundColor; }
};

TEST_F(UIRenderTest, LabelsDrawChineseGlyphs) {
    auto* hello = Child("Hello", {-200, 0})->AddComponent<UILabel>();
    auto* dino = Child("Dino", {200, 0})->AddComponent<UILabel>();
    for (UILabel* l : {hello, dino}) l->SetFontSize(60);
    hello->SetText("你好");
    dino->SetText("恐龙");
    Draw();
    // Two full-width glyphs of 60 virtual pixels.
    EXPECT_NEAR(hello->width(), 120, 20);
    EXPECT_NEAR(hello->height(), 80, 25);
    Vec2 box(hello->width(), hello->height());
    std::vector<bool> a = WhiteMask({-200, 0}, box), b = WhiteMask({200, 0}, box);
    ASSERT_EQ(a.size(), b.size());
    std::size_t inkA = 0, differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) inkA += a[i], differ += a[i] != b[i];
    EXPECT_GT(inkA, a.size() / 20);
    // A font without Chinese draws the same box for every glyph: the two would look alike.
    EXPECT_GT(differ, inkA / 3);
}

TEST_F(UIRenderTest, AtlasSpriteDrawsAndSizesItself) {
    auto* star = Child("Star", {0, 150})->AddComponent<UISprite>();
    star->SetAtlas("Demo");
    star->SetSprite("star");
    star->MakePixelPerfect();
    EXPECT_EQ(star->width(), 96);
    EXPECT_EQ(star->height(), 96);
    auto* missing = Child("Missing", {0, -150})->AddComponent<UISprite>();
    missing->SetAtlas("Demo");
    missing->SetSprite("no_such_sprite");
    Draw();
    ExpectColour(At({0, 160}), Color(1, 0.824f, 0.247f));  // the star's yellow (#ffd23f), above its eyes
    ExpectColour(At({0, -150}), background());
}

TEST_F(UIRenderTest, RunTimePictureIsClippedAndFadedByItsPanel) {
    const std::uint32_t red[16] = {0xffff0000, 0xffff0000, 0xffff0000, 0xffff0000, 0xffff0000, 0xffff0000,
                                   0xffff0000, 0xffff0000, 0xffff0000, 0xffff0000, 0xffff0000, 0xffff0000,
                                   0xffff0000, 0xffff0000, 0xffff0000, 0xffff0000};
    GameObject* panelObject = Child("Panel", {0, 0});
    auto* panel = panelObject->AddComponent<UIPanel>();
    panel->SetRect(0, -150, 100, 40);
    auto* picture = Child("Picture", {0, -150}, panelObject)->AddComponent<UITexture>();
    picture->SetTexture(render->device()->CreateTexture(4, 4, red, 16, {4, 4}));
    picture->SetDimensions(200, 200);
    Draw();
    ExpectColour(At({0, -150}), Color(1, 0, 0));
    ExpectColour(At({0, -110}), background());   // inside the picture, outside the clip
    ExpectColour(At({80, -150}), background());
    panel->SetAlpha(0.5f);
    Draw();
    Color bg = background();
    ExpectColour(At({0, -150}), Color::Lerp(bg, Color(1, 0, 0), 0.5f));
}

}  // namespace
}  // namespace sky
