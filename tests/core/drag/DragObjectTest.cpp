// One-finger drags: scaling along the object's axes, the first event not moving, the second
// finger ignored, and the range-limited drag against the orthographic view.
#include <gtest/gtest.h>

#include "core/drag/DragObject.h"
#include "core/drag/DragRangeObject.h"
#include "ui/UIFixture.h"

namespace sky {
namespace {

TEST(DragObjectTest, FollowsOneFingerScaledAlongItsAxesAndTheFirstDragNeverMoves) {
    test::UIFixture ui;
    GameObject* o = ui.Widget("Drag", {0, 0}, {100, 100});
    auto* drag = o->AddComponent<DragObject>();
    drag->_DragScale = {1, 0};  // only along its own x
    ui.Down({0, 0});
    ui.Move({10, 10});  // the first drag after a press: no movement
    EXPECT_NEAR(o->localPosition().x, 0, 1e-3);
    ui.Move({40, 30});
    EXPECT_NEAR(o->localPosition().x, 30, 0.5f);
    EXPECT_NEAR(o->localPosition().y, 0, 1e-3);
    // A second finger neither presses nor drags it.
    ui.input->PointerDown(1, ui.Screen({200, 200}));
    ui.Frame();
    ui.input->PointerMove(1, ui.Screen({300, 250}));
    ui.Frame();
    EXPECT_NEAR(o->localPosition().x, 30, 0.5f);
    ui.Up({40, 30});
    ui.Move({90, 30});
    EXPECT_NEAR(o->localPosition().x, 30, 0.5f);
}

struct RangeCase {
    float moveRangeX;
    DragSide side;
    float startOffset;  // from the authored x
    float minX, maxX;   // relative to the centre
};

TEST(DragObjectTest, RangeFollowsTheOrthographicViewWidth) {
    // The UI camera shows 1024 x 576 units here.
    const RangeCase cases[] = {
        {800, DragSide::Center, 0, 0, 0},       // narrower than the view: no horizontal movement
        {1034, DragSide::Right, -5, -5, 5},     // 10 wider: starts 5 to the left
        {1034, DragSide::Left, 5, -5, 5},
    };
    for (const RangeCase& c : cases) {
        test::UIFixture ui;
        ui.root->uiCamera()->gameObject()->SetTag("MainCamera");
        GameObject* o = ui.Widget("Back", {0, 0}, {200, 200});
        o->SetActive(false);
        auto* drag = o->AddComponent<DragRangeObject>();
        drag->_MoveRange = {c.moveRangeX, 100};
        drag->_Side = c.side;
        drag->_CenterPos = o->position();
        float authored = o->position().x;
        o->SetActive(true);
        EXPECT_NEAR(o->position().x - authored, c.startOffset, 1e-3) << c.moveRangeX;
        EXPECT_NEAR(drag->xRange().x - drag->_CenterPos.x, c.minX, 1e-3);
        EXPECT_NEAR(drag->xRange().y - drag->_CenterPos.x, c.maxX, 1e-3);
        EXPECT_EQ(drag->yRange().x, drag->yRange().y);  // the view is taller than 100
        ui.Down({c.startOffset, 0});
        ui.Move({c.startOffset + 1, 0});
        ui.Move({c.startOffset + 300, 80});
        EXPECT_NEAR(o->position().x - drag->_CenterPos.x, c.maxX, 1e-3);
        EXPECT_NEAR(o->position().y, drag->_CenterPos.y, 1e-3);
        ui.Up({c.startOffset + 300, 80});
        drag->ResetPosition();
        EXPECT_NEAR(o->position().x - authored, c.startOffset, 1e-3);
        // Hidden and shown again: neither a second shift nor a drag lost.
        ui.Down({c.startOffset, 0});
        ui.Move({c.startOffset + 1, 0});
        ui.Move({c.startOffset + 3, 0});
        ui.Up({c.startOffset + 3, 0});
        float left = o->position().x;
        for (int i = 0; i < 2; ++i) {
            o->SetActive(false);
            o->SetActive(true);
        }
        EXPECT_NEAR(o->position().x, left, 1e-3) << c.moveRangeX;
        drag->ResetPosition();
        EXPECT_NEAR(o->position().x - authored, c.startOffset, 1e-3);
    }
}

}  // namespace
}  // namespace sky
