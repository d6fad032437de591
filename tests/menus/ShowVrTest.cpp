// A group that wakes only while its probe is on screen.
#include <gtest/gtest.h>

#include "MenuGame.h"
#include "menus/ShowVr.h"

namespace sky {
namespace {

TEST(ShowVrGroup, StaysOffUntilItsProbeIsSeenAndKeepsItsShownObjects) {
    test::TestContent content;
    // The references in the scene go by id: "vr" names object 2, the probe, and "showObjects"
    // names object 3, which starts inactive. The camera sits at x = 0 and the probe at x = 40, so
    // the group boots with its probe out of view.
    content.Write("scenes/showvrstub.json", nlohmann::json::parse(R"({ "name": "showvrstub", "objects": [
      { "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [ { "component": "Camera" } ] },
      { "name": "Area", "children": [
        { "id": 1, "name": "Group", "components": [ { "component": "ShowVr", "vr": 2, "showObjects": [3] } ],
          "children": [ { "id": 2, "name": "vr", "position": [40, 0, 0],
                          "components": [ { "component": "SpriteRenderer", "sprite": "Textures/Title/star", "size": [1, 1] } ] },
                        { "id": 3, "name": "Extra", "active": false } ] } ] } ] })"));
    test::MenuGame g("showvrstub", "en", content.path());
    ASSERT_TRUE(g.booted);
    g.Run(0.1);
    // The group has switched itself off by now, so the lookup must also find inactive objects.
    auto* group = g.world().FindObjectOfType<ShowVr>(true);
    ASSERT_NE(group, nullptr);
    GameObject* probe = group->vr;
    GameObject* extra = group->showObjects[0];
    EXPECT_FALSE(group->gameObject()->activeSelf());
    EXPECT_EQ(probe->parent(), group->gameObject()->parent());  // the probe stays awake beside it

    probe->SetPosition(Vec3(0, 0, 0));
    g.Run(0.1);
    EXPECT_TRUE(group->gameObject()->activeSelf());
    EXPECT_TRUE(extra->activeSelf());

    // A second round trip shows that the group can wake again after sleeping, and that Extra is
    // still switched on when it does.
    probe->SetPosition(Vec3(40, 0, 0));
    g.Run(0.1);
    EXPECT_FALSE(group->gameObject()->activeSelf());
    probe->SetPosition(Vec3(0, 0, 0));
    g.Run(0.1);
    EXPECT_TRUE(group->gameObject()->activeSelf());
    EXPECT_TRUE(extra->activeSelf());
}

}  // namespace
}  // namespace sky
