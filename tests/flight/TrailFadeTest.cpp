// Plane trails fade from where they are and remove themselves; scene trails take their order.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/TrailRenderer.h"
#include "engine/core/World.h"
#include "flight/MyTest.h"
#include "flight/PlaneTrail.h"
#include "flight/TrailOrder.h"

namespace sky {
namespace {

class TrailFadeTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 30;
    void SetUp() override {
        object = world.CreateObject("Trail");
        renderer = object->AddComponent<TrailRenderer>();
        renderer->colorGradient.alphaKeys = {{1, 0}, {0.5f, 0.5f}, {0, 1}};
        trail = object->AddComponent<PlaneTrail>();
        MyTrailRenderer entry;
        entry._TR.Reset(renderer);
        trail->myTrailRenderer.push_back(entry);
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    float Alpha(int key) const { return renderer->colorGradient.alphaKeys[std::size_t(key)].alpha; }

    World world;
    GameObject* object = nullptr;
    TrailRenderer* renderer = nullptr;
    PlaneTrail* trail = nullptr;
};

TEST_F(TrailFadeTest, KeysFadeInProportionAndReachZeroTogether) {
    EXPECT_EQ(renderer->sortingOrder, MyTrailRenderer::kSortingOrder);
    trail->EndTrail();
    Frames(1);
    // At 30 frames a second and a one-second fade, a thirtieth of the start per frame.
    EXPECT_NEAR(Alpha(0), 1 - 1.0f / 30, 1e-5f);
    EXPECT_NEAR(Alpha(1), 0.5f - 0.5f / 30, 1e-5f);
    Frames(14);
    EXPECT_NEAR(Alpha(0), 0.5f, 1e-4f);
    EXPECT_NEAR(Alpha(1), 0.25f, 1e-4f);
    Frames(15);
    EXPECT_NEAR(Alpha(0), 0, 1e-4f);
    EXPECT_NEAR(Alpha(1), 0, 1e-4f);
    EXPECT_EQ(renderer->colorGradient.colorKeys.size(), 0u);  // colour keys untouched
}

TEST_F(TrailFadeTest, EndedTwiceFadesFromWhereItIsAndGoesAtTheEarlierDeadline) {
    Ref<GameObject> ref(object);
    trail->EndTrail();
    Frames(10);
    const float reached = Alpha(0);
    ASSERT_NEAR(reached, 1 - 10.0f / 30, 1e-4f);
    trail->EndTrail();
    Frames(1);
    EXPECT_NEAR(Alpha(0), reached - reached / 30, 1e-4f);  // no jump back to full
    Frames(33);  // 1.47 s after the first end
    EXPECT_TRUE(ref);
    Frames(3);   // 1.57 s: the first deadline has passed
    EXPECT_FALSE(ref);
}

TEST(TrailOrderTest, SceneTrailsTakeTheirDrawingOrder) {
    World world;
    GameObject* low = world.CreateObject("Low");
    auto* lowTrail = low->AddComponent<TrailRenderer>();
    low->AddComponent<TrailOrder>();
    GameObject* high = world.CreateObject("High");
    auto* highTrail = high->AddComponent<TrailRenderer>();
    high->AddComponent<MyTest>();
    world.Step(1.0f / 60);
    EXPECT_EQ(lowTrail->sortingOrder, 6);
    EXPECT_EQ(highTrail->sortingOrder, 120);
}

}  // namespace
}  // namespace sky
