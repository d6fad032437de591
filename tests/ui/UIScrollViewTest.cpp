// Dragging a clipped panel's content: following the finger, limits, momentum, clicks inside.
#include <gtest/gtest.h>

#include "ui/UIPanel.h"
#include "ui/UIScrollView.h"
#include "UIFixture.h"

namespace sky {
namespace {

// A 200x200 view at the centre over a list of five 80-high rows 100 apart (480 high); the list's
// top rests against the view's top, so it can scroll up by 280.
class UIScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* panelObject = UITools::AddChild(ui.root->gameObject(), "Panel");
        panelObject->AddComponent<UIPanel>()->SetRect(0, 0, 200, 200);
        panelObject->AddComponent<BoxCollider2D>()->SetSize({200, 200});
        scroll = panelObject->AddComponent<UIScrollView>();
        content = UITools::AddChild(panelObject, "Items");
        for (int i = 0; i < 5; ++i) rows.push_back(ui.Widget("Row" + std::to_string(i), {0, 60.0f - 100 * i}, {180, 80}, 1, content));
        trace.Listen(rows[0]);
    }
    float y() const { return content->localPosition().y; }
    // Drags with the finger from `from` by `by` (virtual pixels) in `frames` equal moves.
    void Drag(Vec2 from, Vec2 by, int frames, bool lift = true) {
        ui.Down(from);
        for (int i = 1; i <= frames; ++i) ui.Move(from + by * (float(i) / float(frames)));
        if (lift) ui.Up(from + by);
    }

    test::UIFixture ui;
    test::EventTrace trace;
    UIScrollView* scroll = nullptr;
    GameObject* content = nullptr;
    std::vector<GameObject*> rows;
};

TEST_F(UIScrollViewTest, ContentFollowsTheFingerAlongItsAxisOnly) {
    Drag({0, 0}, {40, 100}, 5, false);
    EXPECT_NEAR(y(), 100, 0.01);
    EXPECT_NEAR(content->localPosition().x, 0, 1e-4);
    EXPECT_TRUE(scroll->isDragging());
    ui.Frame(10);  // held still: no glide on release
    ui.Up({40, 100});
    ui.Frame(30);
    EXPECT_NEAR(y(), 100, 0.5);
}

TEST_F(UIScrollViewTest, ReleasedPastTheEndSpringsBack) {
    Drag({0, 0}, {0, -60}, 4);  // pulls the list's top 60 below the view's top
    EXPECT_LT(y(), -20);
    EXPECT_GT(y(), -60);  // past the end the content follows only half way
    ui.Frame(90);
    EXPECT_NEAR(y(), 0, 0.5);
    // The other end: the last row's bottom stops at the view's bottom.
    Drag({0, -50}, {0, 700}, 10);
    ui.Frame(120);
    EXPECT_NEAR(y(), 280, 0.5);
}

TEST_F(UIScrollViewTest, AQuickFlickGlidesOnAfterTheRelease) {
    Drag({0, 0}, {0, 60}, 2);
    float atRelease = y();
    ui.Frame(20);
    EXPECT_GT(y(), atRelease + 20);
    ui.Frame(200);
    EXPECT_LE(y(), 280.5f);
    EXPECT_EQ(scroll->velocity(), Vec2(0));
}

TEST_F(UIScrollViewTest, RowsInsideTakeTapsButADragScrollsInstead) {
    ui.Tap({0, 60});
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"Row0.press", "Row0.release", "Row0.click"}));
    trace.lines.clear();
    Drag({0, 60}, {0, 50}, 5, false);
    EXPECT_NEAR(y(), 50, 0.01);
    ui.Up({0, 110});
    EXPECT_EQ(trace.lines.back(), "Row0.release");  // no click
}

}  // namespace
}  // namespace sky
