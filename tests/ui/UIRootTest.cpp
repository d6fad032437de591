// Virtual pixels, the UI camera, alpha inheritance and adding children.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ui/UIPanel.h"
#include "ui/UITexture.h"
#include "UIFixture.h"

namespace sky {
namespace {

// The root fixes the virtual width at 1024 and derives the height from the screen's aspect, so one
// scale serves both axes. For 2436x1125 that is 2436 / 1024 = 2.379 screen pixels per unit and
// 1125 / 2.379 = 472.9 units of height.
TEST(UIRootTest, VirtualPixelsFollowTheScreenAspect) {
    struct Case {
        int w, h;
        float virtualHeight;
        float pixelsPerUnit;
    };
    for (const Case& c : {Case{1280, 720, 576, 1.25f}, Case{1024, 768, 768, 1}, Case{2436, 1125, 472.9f, 2.379f}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        test::UIFixture ui(c.w, c.h);
        ui.Frame();
        EXPECT_NEAR(ui.root->virtualSize().x, 1024, 1e-3);
        EXPECT_NEAR(ui.root->activeHeight(), c.virtualHeight, 0.05);
        EXPECT_NEAR(ui.root->pixelsPerUnit(), c.pixelsPerUnit, 1e-3);
        // The virtual corners land on the screen's corners; y runs up.
        Vec2 half = ui.root->virtualSize() * 0.5f;
        // Screen y runs down while virtual y runs up, so the two corners swap ends: on 1280x720
        // virtual (512, 288) becomes screen (1280, 0) and (-512, -288) becomes (0, 720).
        Vec2 topRight = ui.Screen({half.x, half.y});
        Vec2 bottomLeft = ui.Screen({-half.x, -half.y});
        EXPECT_NEAR(topRight.x, float(c.w), 0.01);
        EXPECT_NEAR(topRight.y, 0, 0.01);
        EXPECT_NEAR(bottomLeft.x, 0, 0.01);
        EXPECT_NEAR(bottomLeft.y, float(c.h), 0.01);
    }
}

TEST(UIRootTest, FollowsAScreenResize) {
    test::UIFixture ui(1280, 720);
    ui.Frame();
    ui.platform->screenWidth = 1024;
    ui.platform->screenHeight = 768;
    // The new size is written straight to the platform, and a frame runs before anything is
    // measured. At 1024x768 the scale is 1 and the half size 512x384, so (512, -384) is the bottom
    // right corner; at the earlier 1.25 it would land at x 1280.
    ui.Frame();
    EXPECT_NEAR(ui.Screen({512, -384}).x, 1024, 0.01);
    EXPECT_NEAR(ui.Screen({512, -384}).y, 768, 0.01);
}

TEST(UIRootTest, MakesItsCameraOnTheUILayerAwayFromTheMap) {
    test::UIFixture ui;
    Camera* cam = ui.root->uiCamera();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->orthographic);
    // The mask holds one bit per layer while kLayer is an index, hence the shift. Equality also
    // proves that no other layer is drawn by this camera.
    EXPECT_EQ(cam->cullingMask, 1 << UIRoot::kLayer);
    EXPECT_EQ(cam->gameObject()->layer(), UIRoot::kLayer);
    EXPECT_EQ(cam->gameObject()->parent(), ui.root->gameObject());
    EXPECT_EQ(ui.root->gameObject()->position(), UIRoot::kOrigin);
    // A second root alive at the same time sits beside the first, out of its camera's view.
    auto* second = ui.world.CreateObject("Second")->AddComponent<UIRoot>();
    EXPECT_GT(std::abs(second->gameObject()->position().x - UIRoot::kOrigin.x), 2000);
    // With two roots alive, the lookup must still give the one made first.
    EXPECT_EQ(UIRoot::Find(ui.world), ui.root);
}

TEST(UIRootTest, AlphaIsInheritedFromPanelsAndWidgetsAbove) {
    test::UIFixture ui;
    GameObject* panelObject = UITools::AddChild(ui.root->gameObject(), "Panel");
    auto* panel = panelObject->AddComponent<UIPanel>();
    panel->alpha = 0.5f;
    GameObject* parent = ui.Widget("Parent", {0, 0}, {10, 10}, 0, panelObject);
    GameObject* child = ui.Widget("Child", {0, 0}, {10, 10}, 0, parent);
    auto* parentWidget = parent->GetComponent<UIWidget>();
    auto* childWidget = child->GetComponent<UIWidget>();
    parentWidget->SetAlpha(0.5f);
    childWidget->SetAlpha(0.8f);
    // Alpha multiplies down the chain: 0.5 * 0.5 = 0.25 for the parent, then * 0.8 = 0.2 for the
    // child. No frame runs in this test, so finalAlpha() has to be right immediately after a
    // change.
    EXPECT_NEAR(parentWidget->finalAlpha(), 0.25f, 1e-6);
    EXPECT_NEAR(childWidget->finalAlpha(), 0.2f, 1e-6);
    EXPECT_NEAR(panel->finalAlpha(), 0.5f, 1e-6);
    panel->SetEnabled(false);  // a switched-off panel no longer dims
    // Without the panel's factor only the two widgets count: 0.5 * 0.8 = 0.4.
    EXPECT_NEAR(childWidget->finalAlpha(), 0.4f, 1e-6);
}

TEST(UIRootTest, AddChildPlacesAtTheParentWithItsLayer) {
    test::UIFixture ui;
    GameObject* parent = UITools::AddChild(ui.root->gameObject(), "Parent");
    parent->SetLocalPosition({100, 50, 0});
    parent->SetLocalScale({2, 2, 1});
    // Position, rotation, scale and the inner layer all differ from what is expected below, so a
    // value taken over from the document would show up. The component's width, in contrast, must
    // survive.
    nlohmann::json doc = {{"name", "Popup"},
                          {"position", {300, 300, 0}},
                          {"rotation", {0, 0, 45}},
                          {"scale", 3},
                          {"children", {{{"name", "Inner"}, {"layer", 0}}}},
                          {"components", {{{"component", "UITexture"}, {"width", 40}}}}};
    GameObject* popup = UITools::AddChildFrom(parent, doc);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->parent(), parent);
    EXPECT_EQ(popup->localPosition(), Vec3(0));
    // This is the local scale: the popup still appears doubled through its parent's scale of 2.
    EXPECT_EQ(popup->localScale(), Vec3(1));
    EXPECT_NEAR(popup->localEulerAngles().z, 0, 1e-4);
    EXPECT_EQ(popup->layer(), UIRoot::kLayer);
    EXPECT_EQ(popup->Find("Inner")->layer(), UIRoot::kLayer);
    EXPECT_FLOAT_EQ(popup->GetComponent<UITexture>()->width(), 40);
    GameObject* empty = UITools::AddChild(parent, "Empty");
    EXPECT_EQ(empty->position(), parent->position());
    // A null parent yields null, not an object at the top of the world.
    EXPECT_EQ(UITools::AddChild(nullptr, "Orphan"), nullptr);
}

}  // namespace
}  // namespace sky
