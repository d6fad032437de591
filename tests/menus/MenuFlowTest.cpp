// The touch script of tests/data/menus/flow.json walks every menu screen into a map, by way of the
// collection and back.
#include <gtest/gtest.h>

#include <algorithm>

#include "MenuGame.h"
#include "TestGame.h"
#include "engine/core/ResourceStore.h"

namespace sky {
namespace {

TEST(MenuFlow, ScriptedTapsWalkTheScreensInOrder) {
    Options o;
    o.inputFile = std::string(SKYHOP_TEST_DATA) + "/menus/flow.json";
    o.lang = "en";
    test::TestGame game({}, o);
    ASSERT_TRUE(game.host->Boot());
    game.Run(30);

    std::vector<std::string> scenes;
    for (auto& e : game.events().Of("scene")) scenes.push_back(e.value("name", ""));
    std::vector<std::string> expected = {"splash",     "logo",      "title",   "Loading",     "selectmap", "collection",
                                         "selectmap",  "Loading",   "selectplane", "Loading"};
    // The third flag is the red one, map "e_03".
    bool mapBuilt = ReadFile(ResourceStore::DefaultContentDir() / "scenes" / "e_03.json").has_value();
    if (mapBuilt) expected.push_back("e_03");
    EXPECT_EQ(scenes, expected);
    // An ordinary walk through the menus logs no warning and no error (touch-script misses included).
    for (auto& e : game.events().Of("log")) ADD_FAILURE() << e.dump();
}

// A child taps Start the moment it shows, while the title still comes in and a change of screen
// is refused: Start must still work on the next tap.
TEST(MenuFlow, StartTappedWhileTheTitleStillComesInWorksOnTheNextTap) {
    test::MenuGame menu("splash");
    ASSERT_TRUE(menu.booted);
    auto reached = [&](const std::string& name) {
        auto scenes = menu.Scenes();
        return std::find(scenes.begin(), scenes.end(), name) != scenes.end();
    };
    for (int i = 0; i < 60 * 30 && !reached("title"); ++i) menu.Frame();
    ASSERT_TRUE(reached("title"));
    for (int i = 0; i < 60 * 5 && !menu.game->host->Locate("StartButton"); ++i) menu.Frame();
    menu.Tap("StartButton");
    menu.Run(3);
    if (!reached("selectmap")) menu.Tap("StartButton");
    menu.Run(5);
    EXPECT_TRUE(reached("selectmap")) << "Start went dead";
}

}  // namespace
}  // namespace sky
