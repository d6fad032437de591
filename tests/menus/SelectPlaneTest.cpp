// The plane row: its intro, rubber-band ends, hard limit, snap back, and taps versus drags.
#include <gtest/gtest.h>

#include <cmath>

#include "MenuGame.h"
#include "core/helpers/MyData.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "flight/PlayerPlane.h"
#include "menus/MyDragObject.h"
#include "menus/SelectPlane.h"
#include "menus/SelectPlaneItem.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {
namespace {

using test::MenuGame;

class PlaneRow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g.booted);
        MyData::Of(g.world()).mapName = "e_02";
        row = g.world().FindObjectOfType<SelectPlane>();
        ASSERT_NE(row, nullptr);
        panel = row->m_Panel;
    }
    float PanelX() { return panel->position().x; }
    MenuGame g{"selectplane"};
    SelectPlane* row = nullptr;
    GameObject* panel = nullptr;
};

TEST_F(PlaneRow, OneEntryPerPlaneTemplateNamedAfterIt) {
    g.Frame();
    auto names = row->ListPlaneTemplates();
    ASSERT_FALSE(names.empty());
    ASSERT_EQ(row->m_Planes.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(row->m_Planes[i]->name(), names[i]);
}

// Each entry shows its template's own pictures and nothing else of the plane: no flight
// behaviour, no collider, no hidden turning layer, no "Player" tag for props to find.
TEST_F(PlaneRow, EntriesShowTheTemplatesVisiblePicturesOnly) {
    g.Run(2.5);
    EXPECT_EQ(g.world().FindObjectOfType<PlayerPlane>(), nullptr);
    for (auto& entry : row->m_Planes) {
        GameObject* picture = entry->Find("Picture");
        ASSERT_NE(picture, nullptr) << entry->name();
        EXPECT_EQ(picture->localScale(), Vec3(row->pictureScale));
        EXPECT_NE(picture->Find("PlaneBody/FlySA"), nullptr) << entry->name();
        EXPECT_EQ(picture->Find("PlaneBody/RotateSA"), nullptr) << entry->name();  // tinted invisible
        EXPECT_EQ(picture->Find("PlaneBody/WheelCollider"), nullptr) << entry->name();  // inactive
        int sprites = 0;
        std::vector<GameObject*> objects{picture};
        for (std::size_t i = 0; i < objects.size(); ++i) {
            GameObject* o = objects[i];
            EXPECT_EQ(o->tag(), "Untagged") << o->name();
            for (auto& c : o->components()) {
                if (!c->IsAlive()) continue;
                const std::string type = c->TypeName();
                EXPECT_TRUE(type == "SkeletonAnimation" || type == "SpriteRenderer") << o->name() << " keeps " << type;
                if (type == "SpriteRenderer") {
                    EXPECT_GT(static_cast<SpriteRenderer&>(*c).color.a, 0) << o->name();
                    ++sprites;
                }
            }
            for (GameObject* child : o->children()) objects.push_back(child);
        }
        EXPECT_GT(sprites, 0) << entry->name();  // the wheels
        auto* item = entry->GetComponent<SelectPlaneItem>();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->_SA.size(), picture->GetComponentsInChildren<SkeletonAnimation>(true).size());
        for (auto& sa : item->_SA) EXPECT_GT(sa->color.a, 0);
    }
}

TEST_F(PlaneRow, NothingAnswersDuringTheIntro) {
    g.Run(1.0);
    g.TapAt({640, 360});
    EXPECT_FALSE(row->browsing());
    EXPECT_TRUE(g.requests.empty());
    EXPECT_TRUE(MyData::Of(g.world()).planeName.empty());
    g.Run(1.2);
    EXPECT_TRUE(row->browsing());
    EXPECT_NEAR(PanelX(), row->maxX(), 1e-3);  // the row slid to its right end: its left end shows
}

TEST_F(PlaneRow, DragPastAnEndIsSoftHardLimitedAndSnapsBack) {
    g.Run(2.5);
    ASSERT_TRUE(row->browsing());
    // Far to the right: the panel is already at its right limit, so every step past it weakens.
    g.Drag({300, 300}, {1250, 300}, 40, false);
    float x = PanelX();
    EXPECT_GT(x, row->maxX() + 0.5f);
    EXPECT_LE(x, row->maxX() + row->overscroll() + 1e-3f);
    float expected = 1.02f - (x - row->maxX()) / row->overscroll();
    for (auto& d : row->dragObjects()) {
        EXPECT_NEAR(d->dragScale.x, expected, 0.25f);  // read a frame before this one moved
        EXPECT_EQ(d->dragScale.y, 0);
    }
    g.input().PointerUp(0, {1250, 300});
    g.Run(0.45);
    EXPECT_NEAR(PanelX(), row->maxX(), 0.02);
    EXPECT_TRUE(g.requests.empty());
    EXPECT_TRUE(MyData::Of(g.world()).planeName.empty());  // a drag that starts on a plane never chooses it
}

TEST_F(PlaneRow, ReleaseInsideTheLimitsGlidesOnWithoutSnapping) {
    g.Run(2.5);
    g.Drag({900, 300}, {600, 300}, 10);
    float released = PanelX();
    g.Run(0.5);
    EXPECT_LT(PanelX(), released - 0.1f);  // momentum carries it on the way it went
    EXPECT_GT(PanelX(), row->minX());
    EXPECT_TRUE(g.requests.empty());
}

TEST_F(PlaneRow, ASwipeWhereTheHintShowsOneMovesTheRow) {
    g.Run(2.5);
    ASSERT_TRUE(row->rightPrompt->activeSelf());
    for (const char* part : {"Arrow", "SwipeHint"}) {
        Vec2 from = g.Where(part);
        float before = PanelX();
        g.Drag(from, from - Vec2(250, 0), 10);
        g.Run(0.6);
        EXPECT_LT(PanelX(), before - 1) << part;
    }
    EXPECT_TRUE(g.requests.empty());
}

TEST_F(PlaneRow, ATapChoosesOnePlaneAndLeavesTheRowDraggable) {
    g.Run(2.5);
    std::string first = row->m_Planes[0]->name();
    g.Tap(first);
    EXPECT_EQ(MyData::Of(g.world()).planeName, first);
    EXPECT_EQ(g.requests, std::vector<std::string>{"e_02"});
    EXPECT_EQ(g.Count("press_plane"), 1);
    g.Tap(row->m_Planes[1]->name());
    EXPECT_EQ(MyData::Of(g.world()).planeName, first);
    for (auto& p : row->m_Planes) EXPECT_FALSE(p->GetComponent<Collider2D>()->enabled());
    EXPECT_TRUE(panel->GetComponent<Collider2D>()->enabled());
}

TEST(DragMomentum, GlideDistanceIsTheDecayingVelocityIntegratedOverTheFrame) {
    // A velocity of 1 unit per millisecond losing 0.9 % per millisecond, summed finely over 16 ms.
    const float d = 1 - MyDragObject::kDampenStrength * 0.001f;
    double sum = 0;
    for (int i = 0; i < 16000; ++i) sum += std::pow(d, (i + 0.5) / 1000.0) / 1000.0;
    EXPECT_NEAR(MyDragObject::DampenDistance(Vec3(1, 0, 0), MyDragObject::kDampenStrength, 0.016f).x, sum, 1e-3);
    EXPECT_NEAR(MyDragObject::DampenFactor(MyDragObject::kDampenStrength, 0.016f), std::pow(d, 16), 1e-5);
    // A hitch longer than a second counts as one second.
    EXPECT_FLOAT_EQ(MyDragObject::DampenFactor(9, 5), MyDragObject::DampenFactor(9, 1));
}

}  // namespace
}  // namespace sky
