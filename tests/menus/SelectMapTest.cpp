// The map screen: one choice only, the colour spoken after its delay, the big dinosaur's idles.
#include <gtest/gtest.h>

#include <set>

#include "MenuGame.h"
#include "core/helpers/MyData.h"
#include "engine/physics/Collider2D.h"
#include "menus/BigDniosaur.h"
#include "menus/SelectMap.h"

namespace sky {
namespace {

using test::MenuGame;

// Plays the map screen through real presses and checks what each leaves behind: the stored map
// name, the level requests and the number of sounds played. Most tests first run 0.7 seconds
// before touching anything. Counts cover the whole game, so a second tap that is ignored shows as
// a count that stays at 1. The dinosaur test instead calls the idle method directly and judges the
// sounds it logged.
TEST(SelectMapScreen, FlagsGoInertAfterTheFirstPressAndTheColourFollowsItsDelay) {
    MenuGame g("selectmap");
    ASSERT_TRUE(g.booted);
    g.Run(0.7);
    Vec2 red = g.Where("Flag3");
    g.input().PointerDown(0, red);
    g.Frame();
    // The choice is made on the press, not on the release.
    EXPECT_EQ(MyData::Of(g.world()).mapName, "e_03");
    EXPECT_EQ(g.requests, std::vector<std::string>{"selectplane"});
    EXPECT_EQ(g.Count("press_dino"), 1);
    EXPECT_EQ(g.Count("dino_laugh"), 1);
    g.input().PointerUp(0, red);
    // With the frame after the press, this looks at about 0.22 seconds and the next check at about
    // 0.37, so the colour must be spoken between the two.
    g.Run(0.2);
    EXPECT_EQ(g.Count("dino_red"), 0);
    g.Run(0.15);
    EXPECT_EQ(g.Count("dino_red"), 1);

    g.Tap("Flag5");
    EXPECT_EQ(MyData::Of(g.world()).mapName, "e_03");
    EXPECT_EQ(g.Count("press_dino"), 1);
    EXPECT_EQ(g.Count("dino_purple"), 0);
    // Looked up before the long run below, while the map screen is still loaded.
    auto* screen = g.world().FindObjectOfType<SelectMap>();
    ASSERT_NE(screen, nullptr) << g.world().activeScene().name << " " << g.requests.size();
    for (auto& f : screen->headflagsGO)
        EXPECT_FALSE(f->GetComponent<Collider2D>()->enabled()) << f->name();
    g.Run(4);
    EXPECT_EQ(g.world().activeScene().name, "selectplane");
}

TEST(SelectMapScreen, ALiftOverAFlagThatWasNotPressedDoesNothing) {
    MenuGame g("selectmap");
    g.Run(0.7);
    // The press lands on no flag and only the lift does, so a choice made on release would show up
    // here.
    g.Drag({640, 20}, g.Where("Flag1"), 5);  // from the sky onto the flag
    EXPECT_TRUE(MyData::Of(g.world()).mapName.empty());
    EXPECT_TRUE(g.requests.empty());
}

TEST(SelectMapScreen, TrophyOpensTheCollection) {
    MenuGame g("selectmap");
    g.Run(0.7);
    g.Tap("TrophyButton");
    // The repeated tap must add no second request, while its click may sound again, hence the
    // lower bound on the count.
    g.Tap("TrophyButton");
    EXPECT_EQ(g.requests, std::vector<std::string>{"collection"});
    EXPECT_GE(g.Count("click_trophy"), 1);
    g.Run(1);
    EXPECT_EQ(g.world().activeScene().name, "collection");
}

TEST(BigDinosaur, IdleVariantsNeverRepeatAndMumblesStayInRange) {
    MenuGame g("selectmap");
    g.Run(0.1);
    auto* dino = g.world().FindObjectOfType<BigDniosaur>();
    ASSERT_NE(dino, nullptr);
    int last = dino->lastIdle();
    for (int i = 0; i < 60; ++i) {
        // Calling it directly gives 60 picks in a row without running frames.
        dino->DinosaurIdleOther();
        EXPECT_NE(dino->lastIdle(), last);
        last = dino->lastIdle();
    }
    std::set<std::string> mumbles;
    for (auto& s : g.Sounds())
        if (s.rfind("dino_mouth", 0) == 0) mumbles.insert(s);
    EXPECT_FALSE(mumbles.empty());
    // Strings compare character by character, so "dino_mouth10" would also fall between the
    // bounds; the length of 11 allows just one digit after the ten-letter prefix.
    for (auto& m : mumbles) EXPECT_TRUE(m >= "dino_mouth1" && m <= "dino_mouth4" && m.size() == 11) << m;
}

}  // namespace
}  // namespace sky
