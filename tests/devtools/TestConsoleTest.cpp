#include <gtest/gtest.h>

#include "TestGame.h"
#include "devtools/MyDebug.h"
#include "devtools/TestConsole.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Overlay.h"

namespace sky::test {
namespace {

struct ConsoleGame {
    TestGame g;
    TestConsole* console = nullptr;
    ConsoleGame() {
        MyDebug::Clear();
        MyDebug::isShow = false;
        EXPECT_TRUE(g.BootEmpty());
        console = TestConsole::Install(g.world());
        g.Run(0.05);
    }
    ~ConsoleGame() { MyDebug::Clear(); }
    // What the console draws in one overlay pass.
    bool Drawn(const std::string& part) {
        Overlay::Commands().clear();
        console->gameObject()->GetComponent<MyDebug>()->OnOverlay();
        for (auto& c : Overlay::Commands())
            if (c.kind == OverlayCommand::Kind::Text && c.text.find(part) != std::string::npos) return true;
        return false;
    }
    void Press(Vec4 r) {
        Vec2 p{r.x + r.z / 2, r.y + r.w / 2};
        g.host->input().PointerDown(0, p);
        g.host->Frame(1.0f / 60.0f);
        g.host->input().PointerUp(0, p);
        g.host->Frame(1.0f / 60.0f);
    }
};

TEST(TestConsole, CapturesLogLinesColouredBySeverityInOrder) {
    ConsoleGame c;
    ASSERT_TRUE(c.console);
    EXPECT_EQ(MyDebug::names.at(0), "调试测试程序");
    EXPECT_EQ(MyDebug::messages.at(0), "已启动！isLog : True; isWarning : True; isError : True; isException : True");
    std::size_t before = MyDebug::names.size();
    Log::Info("plane ready");
    Log::Error("no clip");
    ASSERT_EQ(MyDebug::names.size(), before + 2);
    EXPECT_EQ(MyDebug::names[before], "<color=#000000FF>plane ready</color>");
    EXPECT_EQ(MyDebug::names[before + 1], "<color=#A90404FF>no clip</color>");
    EXPECT_EQ(MyDebug::EntryText(before).rfind(" <" + std::to_string(before + 1) + "> ", 0), 0u);

    c.console->isWarning = false;
    Log::Warning("quiet");
    EXPECT_EQ(MyDebug::names.size(), before + 2);
    EXPECT_EQ(c.console->output, "quiet");  // raw text kept, not coloured
    c.console->OnLogMessage("assert", "", LogType::Assert);
    EXPECT_EQ(MyDebug::names.size(), before + 2);
}

TEST(TestConsole, ShowsCapturedLinesOnlyWhenToggledAndClears) {
    ConsoleGame c;
    auto* debug = c.console->gameObject()->GetComponent<MyDebug>();
    ASSERT_TRUE(debug);
    EXPECT_EQ(debug->scale, 1.0f);  // 1280 pixels wide
    Log::Info("hello console");
    c.g.Run(0.05);
    EXPECT_TRUE(c.Drawn("Show"));
    EXPECT_FALSE(c.Drawn("hello console"));

    c.Press(debug->toggleRect());
    EXPECT_EQ(debug->toggleLabel(), "Hide");
    EXPECT_TRUE(c.Drawn("hello console"));
    c.Press(debug->toggleRect());
    EXPECT_EQ(debug->toggleLabel(), "Show");
    EXPECT_FALSE(c.Drawn("hello console"));

    c.Press(debug->clearRect());
    EXPECT_TRUE(MyDebug::names.empty());
    EXPECT_TRUE(MyDebug::messages.empty());
}

TEST(TestConsole, RichTextTagsBecomeColouredRuns) {
    auto runs = MyDebug::ParseRichText("a<color=#A90404FF>b</color>c", {0, 0, 0, 1});
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].text, "b");
    EXPECT_NEAR(runs[1].color.r, 0xA9 / 255.0f, 1e-4);
    EXPECT_EQ(runs[2].color, (Color{0, 0, 0, 1}));
}

TEST(TestConsole, HostInstallsItForTheConsoleOption) {
    MyDebug::Clear();
    Options o;
    o.console = true;
    TestGame g({}, o);
    ASSERT_TRUE(g.BootEmpty());
    EXPECT_TRUE(g.world().FindObjectsOfType<TestConsole>().empty());  // BootEmpty skips the host's boot
    Options o2;
    o2.console = true;
    o2.scene = "title";
    TestGame h({}, o2);
    ASSERT_TRUE(h.host->Boot());
    EXPECT_EQ(h.world().FindObjectsOfType<TestConsole>().size(), 1u);
    MyDebug::Clear();
}

}  // namespace
}  // namespace sky::test
