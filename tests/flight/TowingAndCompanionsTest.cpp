// Items towed behind the plane, their pick-up into the save file, and a companion group.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "flight/CollectionFollow.h"
#include "flight/FollowPlaneManage.h"
#include "flight/PlanePOPManage.h"

namespace sky {
namespace {

// Checks towing on a hand-built tug and then on the map's own plane. The first two tests make
// items with Item and hang them on the tug with Attach, which runs the pick-up routine and lets it
// finish. The last two leave the tug alone and move the plane and camera straight to the map's
// items and companions, reading the result from the save store and from who is parent to whom.
class TowTest : public test::MapFixture {
protected:
    // Opens the map first, because the tug is created in that map's world. The rope point is a
    // child of the tug, 1.5 behind its centre, so it starts at x -1.5 and height 20.
    void SetUp() override {
        Open();
        GameObject* tug = world().CreateObject("Tug");
        tug->SetPosition(Vec3(0, 20, 0));
        fixed = world().CreateObject("RopeFixedPoint", tug);
        fixed->SetLocalPosition(Vec3(-1.5f, 0, 0));
        pop = tug->AddComponent<PlanePOPManage>();
        pop->ropeFixedPoint = fixed;
    }
    // Builds an item right of the tug at x 5, with its drag point at x 4 and its tail at x 5.9.
    // The one-unit gap between item and drag point is the rope length that the chain test
    // measures.
    CollectionFollow* Item(const std::string& name) {
        GameObject* o = world().CreateObject(name);
        o->SetPosition(Vec3(5, 20, 0));
        GameObject* drag = world().CreateObject("DragPoint", o);
        drag->SetLocalPosition(Vec3(-1, 0, 0));
        GameObject* tail = world().CreateObject("TailPoint", o);
        tail->SetLocalPosition(Vec3(0.9f, 0, 0));
        auto* item = o->AddComponent<CollectionFollow>();
        item->dragPoint = drag;
        item->tailPoint = tail;
        return item;
    }
    // Starts the routine on the tug and runs 0.9 s. That is under the one second a dropped item
    // lingers, so a test can still read an item let go during this call.
    void Attach(CollectionFollow* item) {
        pop->StartRoutine(pop->Attach(item));
        Run(0.9);
    }
    GameObject* fixed = nullptr;
    PlanePOPManage* pop = nullptr;
};

TEST_F(TowTest, ChainHoldsThreeNewestFirstAndDropsTheOldest) {
    CollectionFollow* items[4];
    for (int i = 0; i < 4; ++i) {
        items[i] = Item("Item" + std::to_string(i));
        Attach(items[i]);
    }
    // Each pick-up enters at the front and pushes the others back: after items 0 to 3 the order is
    // 3, 2, 1.
    EXPECT_EQ(pop->first(), items[3]);
    EXPECT_EQ(pop->second(), items[2]);
    EXPECT_EQ(pop->third(), items[1]);
    EXPECT_FALSE(items[0]->towing());  // let go by the fourth pick-up
    // The newest item hangs on the tug and each older one on the tail of the item before it, so a
    // pick-up has to re-parent the chain.
    EXPECT_EQ(items[3]->dragPoint->parent(), fixed);
    EXPECT_EQ(items[2]->dragPoint->parent(), items[3]->tailPoint.Get());
    EXPECT_EQ(items[1]->dragPoint->parent(), items[2]->tailPoint.Get());
    // Taken while the item still exists; the reference turns false when it is removed, where the
    // raw pointer would dangle.
    Ref<CollectionFollow> dropped(items[0]);
    Run(0.5);  // removed one second after it was let go
    EXPECT_FALSE(dropped);
    // Towed items hang behind the tug, each no further than its rope from its rope end.
    for (int i = 1; i < 4; ++i) {
        // Vec2 drops the depth, so this is the distance in the flight plane. The limit is the
        // one-unit rope plus 0.1 of slack.
        float rope = glm::length(Vec2(items[i]->gameObject()->position() - items[i]->dragPoint->position()));
        EXPECT_LE(rope, 1.1f);
        EXPECT_LT(items[i]->gameObject()->position().x, fixed->position().x);
    }
}

TEST_F(TowTest, LandingLetsGoOldestFirstHalfASecondApart) {
    CollectionFollow* items[3];
    for (int i = 0; i < 3; ++i) {
        items[i] = Item("Item" + std::to_string(i));
        Attach(items[i]);
    }
    pop->StartRoutine(pop->ReleaseAll());
    // A let-go item is removed a second later: ask through references that see it go.
    Ref<CollectionFollow> refs[3] = {Ref<CollectionFollow>(items[0]), Ref<CollectionFollow>(items[1]),
                                     Ref<CollectionFollow>(items[2])};
    // A removed item counts as not towing: the reference is tested first, so towing() is not
    // called on an object that has gone.
    auto towing = [&] {
        std::vector<bool> v;
        for (auto& item : refs) v.push_back(item && item->towing());
        return v;
    };
    // No frame has run since StartRoutine, so the oldest item is let go within that call. The next
    // two follow at about 0.5 s and 1 s.
    EXPECT_EQ(towing(), (std::vector<bool>{false, true, true}));
    Run(0.46);
    EXPECT_EQ(towing(), (std::vector<bool>{false, true, true}));
    Run(0.1);
    EXPECT_EQ(towing(), (std::vector<bool>{false, false, true}));
    Run(0.5);
    EXPECT_EQ(towing(), (std::vector<bool>{false, false, false}));
}

TEST_F(TowTest, PickUpInTheMapRecordsTheFindOnce) {
    ASSERT_NE(plane, nullptr);
    KeyValueStore& store = PlayerPrefs::Get();
    struct Case {
        const char* item;
        int before, after;
    } cases[] = {{"Collection_e_01_1", 0, 1}, {"Collection_e_01_2", 2, 2}};
    // Stored before the plane gets there, so the second case starts from an existing record of 2,
    // which the pick-up must leave alone. The first case has no record and goes from 0 to 1.
    store.SetInt(cases[1].item, 2);
    plane->SetControlMode(PlayerPlane::ControlMode::PlayerControl);
    for (const Case& c : cases) {
        auto* item = [&]() -> CollectionFollow* {
            for (auto* f : world().FindObjectsOfType<CollectionFollow>(true))
                if (f->saveName == c.item) return f;
            return nullptr;
        }();
        ASSERT_NE(item, nullptr) << c.item;
        EXPECT_EQ(store.GetInt(c.item, 0), c.before);
        Vec3 at = item->gameObject()->position();
        plane->gameObject()->SetPosition(at);
        cameraObject()->SetPosition(Vec3(at.x, at.y, -11));
        Step(3);
        EXPECT_TRUE(item->collected()) << c.item;
        EXPECT_EQ(store.GetInt(c.item, 0), c.after) << c.item;
        // The find is already saved a few steps after contact, while towing is checked only after
        // the pick-up has had a second to finish.
        Run(1);
        EXPECT_TRUE(item->towing());
    }
    // A second entry on the plane's own chain shows that the later item joined the first instead
    // of replacing it.
    EXPECT_NE(plane->GetComponent<PlanePOPManage>()->second(), nullptr);
}

TEST_F(TowTest, CompanionsJoinGoHomeBelowFiveAndVanishWhenLeftBehind) {
    auto* group = world().FindObjectOfType<FollowPlaneManage>(true);
    ASSERT_NE(group, nullptr);
    GameObject* player = world().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto flyTo = [&](Vec3 p) {
        plane->gameObject()->SetPosition(p);
        cameraObject()->SetPosition(Vec3(p.x, p.y, -11));
    };
    EXPECT_FALSE(group->gameObject()->activeSelf());  // out of view at the start
    flyTo(Vec3(70, 20, 0));
    Step(3);
    EXPECT_TRUE(group->gameObject()->activeSelf());
    EXPECT_TRUE(group->isShow);
    EXPECT_EQ(group->followPoint->parent(), player);

    // Height 5 already sends the companions home: their follow point returns to the group. At 5.5
    // it goes back to the player.
    flyTo(Vec3(70, 5, 0));
    Step(1);
    EXPECT_EQ(group->followPoint->parent(), group->gameObject());
    flyTo(Vec3(70, 5.5f, 0));
    Step(1);
    EXPECT_EQ(group->followPoint->parent(), player);

    flyTo(Vec3(300, 20, 0));
    Step(1);
    EXPECT_FALSE(group->isShow);
    EXPECT_EQ(group->followPoint->parent(), group->gameObject());
    // Hiding is delayed: the group drops out of show at once but stays active for about six
    // seconds, still there at 5.8 s and gone by 6.1 s.
    Run(5.8);
    EXPECT_TRUE(group->gameObject()->activeSelf());
    Run(0.3);
    EXPECT_FALSE(group->gameObject()->activeSelf());

    flyTo(Vec3(70, 20, 0));
    Step(3);
    EXPECT_TRUE(group->isShow);
    flyTo(Vec3(300, 20, 0));
    // Three seconds away and four back make seven since the group was left, past the six-second
    // limit, so returning must have cancelled the hiding.
    Run(3);
    flyTo(Vec3(70, 20, 0));  // back in view in time: the group stays
    Run(4);
    EXPECT_TRUE(group->gameObject()->activeSelf());
}

}  // namespace
}  // namespace sky
