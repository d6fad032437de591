/*
 * Runs small games and checks which scene visits reach analytics, both as events the game emits
 * and as lines in the log file under the platform's data directory. SceneVisitLog sends through
 * the service that AnalyticsService::Current() returns. That service is shared by the games a test
 * boots, so a test that swaps it must put it back afterwards.
 */
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "TestGame.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "promo/AnalyticsService.h"
#include "promo/SceneVisitLog.h"

namespace sky::test {
namespace {

// A record without a name becomes an empty string, so it still counts and breaks the comparison
// with an expected list.
std::vector<std::string> Sent(TestGame& g) {
    std::vector<std::string> out;
    for (auto& e : g.events().Of("analytics")) out.push_back(e.value("name", ""));
    return out;
}

TEST(SceneVisitLog, SendsEnterOnEveryEnableAndExitOnDestroyWithTheSceneName) {
    TestGame g;
    ASSERT_TRUE(g.BootEmpty());
    GameObject* o = g.world().CreateObject("Analytics");
    o->AddComponent<SceneVisitLog>();
    g.Run(0.05);
    o->SetActive(false);
    // Gives the second Enter. Switching off in the line before sends no Exit, which is why the
    // expected list holds a single Exit, from the destroy.
    o->SetActive(true);
    g.world().Destroy(o);
    g.Run(0.05);
    std::vector<std::string> expected{"Enter_test_empty", "Enter_test_empty", "Exit_test_empty"};
    EXPECT_EQ(Sent(g), expected);
    std::ifstream file(g.world().GetSystem<Platform>()->dataDir / AnalyticsService::kLogFile);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("Enter_test_empty"), std::string::npos);
    EXPECT_NE(text.str().find("Exit_test_empty"), std::string::npos);
    // Every line carries the wall date and time, so launches can be told apart.
    std::istringstream lines(text.str());
    std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d{4} (Enter|Exit)_test_empty)");
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) EXPECT_TRUE(std::regex_match(line, stamped)) << line;
    EXPECT_EQ(count, 3);
}

TEST(SceneVisitLog, AFullLogMovesAsideSoTheTwoStayBounded) {
    TestGame g;
    ASSERT_TRUE(g.BootEmpty());
    const auto dir = g.world().GetSystem<Platform>()->dataDir;
    const auto file = dir / AnalyticsService::kLogFile;
    auto aside = file;
    aside += ".1";
    // The second round starts with the moved file already in place, so the move has to replace it.
    for (int round = 0; round < 2; ++round) {
        {
            std::ofstream full(file, std::ios::trunc);
            full << std::string(AnalyticsService::kMaxLogBytes, 'x');
        }
        AnalyticsService::Current().LogEvent("Enter_title");
        EXPECT_EQ(std::filesystem::file_size(aside), AnalyticsService::kMaxLogBytes);
        // Only the new line is in the file now, far below 100 bytes.
        EXPECT_LT(std::filesystem::file_size(file), 100u);
    }
}

TEST(SceneVisitLog, EveryShippedScreenLogsItsVisitsAndAFailingServiceOnlyLogs) {
    struct Broken final : AnalyticsService {
        void LogEvent(const std::string&) override { throw std::runtime_error("service down"); }
    };
    for (const char* scene : {"title", "selectmap", "e_01"}) {
        Options o;
        o.scene = scene;
        TestGame g({}, o);
        ASSERT_TRUE(g.host->Boot());
        g.Run(0.1);
        EXPECT_EQ(Sent(g), std::vector<std::string>{std::string("Enter_") + scene});
    }
    // Set before the game is built, so the first Enter already meets the throwing service.
    AnalyticsService::SetCurrent(std::make_shared<Broken>());
    {
        LogCapture log;
        Options o;
        o.scene = "title";
        TestGame g({}, o);
        ASSERT_TRUE(g.host->Boot());
        g.Run(0.5);
        EXPECT_TRUE(log.Contains("analytics: service down"));
        EXPECT_TRUE(Sent(g).empty());
    }
    // Drops the throwing service so that later tests don't inherit it.
    AnalyticsService::SetCurrent(nullptr);
}

}  // namespace
}  // namespace sky::test
