// Every map for a while with random touches and drawn frames: nothing may warn or fail.
// CI-sized by default; SKYHOP_SOAK=full runs the ten-minute soak (see Soak.h).
#include <gtest/gtest.h>

#include "app/Soak.h"

namespace sky {
namespace {

class SoakTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SoakTest, MapRunsWithRandomTouchesWithoutAWarning) {
    const test::SoakConfig config = test::SoakFromEnvironment();
    const test::SoakResult result = test::SoakMap(GetParam(), config);
    EXPECT_TRUE(result.problems.empty()) << result.problems.size() << " problems, the first: "
                                         << (result.problems.empty() ? "" : result.problems.front());
    ASSERT_FALSE(result.scenes.empty());
    EXPECT_EQ(result.scenes.front(), GetParam());
    // The map may end (its end card leads to the title) and the fingers go on through the menus.
    std::string scenes;
    for (const auto& name : result.scenes) scenes += " " + name;
    EXPECT_GT(result.touches, long(config.seconds / 4));
    if (config.drawEvery > 0) {
        EXPECT_GE(result.drawn, result.frames / config.drawEvery);
    }
    std::printf("[ soak     ] %s: %ld frames (%ld drawn), %ld touches, RSS %.1f -> %.1f (10%%) -> %.1f MiB, scenes:%s\n",
                GetParam(), result.frames, result.drawn, result.touches, result.rssStart, result.rssAtTenth,
                result.rssEnd, scenes.c_str());
}

INSTANTIATE_TEST_SUITE_P(EveryMap, SoakTest, ::testing::Values("e_01", "e_02", "e_03", "e_04", "e_05", "e_06"));

}  // namespace
}  // namespace sky
