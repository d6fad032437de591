// The toolkit demo: labels in two languages, a skeleton playing a queue and firing an event, a
// flip-book and tweened widgets; two moments of it look different.
#include <gtest/gtest.h>

#include <set>

#include "TestGame.h"
#include "core/helpers/SpriteAnimation.h"
#include "devtools/SkeletonQueueDemo.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "skeleton/SkeletonAnimation.h"
#include "ui/UILabel.h"

namespace sky {
namespace {

TEST(ToolkitDemoTest, QueueEventsFlipbookAndTweensShowOverTime) {
    Options o;
    o.scene = "toolkit_demo";
    test::TestGame game({}, o);
    ASSERT_TRUE(game.host->Boot());
    auto* dino = game.world().Find("Dino")->GetComponent<SkeletonAnimation>();
    auto* demo = game.world().Find("Dino")->GetComponent<SkeletonQueueDemo>();
    auto* flip = game.world().Find("Flipbook")->GetComponent<SpriteAnimation>();
    ASSERT_TRUE(dino && demo && flip);
    game.Run(0.1);
    EXPECT_EQ(dino->CurrentAnimationName(0), "wave");
    auto* device = game.world().GetSystem<RenderSystem>()->device();
    ASSERT_NE(device, nullptr);
    game.world().GetSystem<RenderSystem>()->DrawNextFrame();
    game.Run(1.0 / 60);
    auto early = device->ReadPixels();
    std::set<std::string> seen;
    for (int i = 0; i < 240; ++i) {
        game.Run(1.0 / 60);
        seen.insert(dino->CurrentAnimationName(0));
    }
    EXPECT_TRUE(seen.count("jump") && seen.count("idle"));  // the queue ran in order to its loop
    EXPECT_EQ(dino->CurrentAnimationName(0), "idle");
    EXPECT_GE(demo->eventsHeard, 1);
    EXPECT_NE(game.world().Find("EventLabel")->GetComponent<UILabel>()->text(), "event: -");
    EXPECT_GT(flip->frameIndex(), 0);
    game.world().GetSystem<RenderSystem>()->DrawNextFrame();
    game.Run(1.0 / 60);
    auto late = device->ReadPixels();
    ASSERT_EQ(early.size(), late.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < early.size(); ++i) changed += early[i] != late[i];
    EXPECT_GT(changed, early.size() / 50);  // tweens, the flip-book and the dino moved
}

}  // namespace
}  // namespace sky
