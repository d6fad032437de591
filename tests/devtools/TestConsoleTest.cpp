/*
 * Checks the path of a log line through the debug console: TestConsole receives it, filters it by
 * severity, colours it and stores it in MyDebug, which numbers the entries and draws them in the
 * overlay. The entry lists and the isShow flag are static, so they outlive a single game, and
 * tests clear them to keep lines from leaking into the next one. Taps go through the host's input,
 * frame by frame, to cover the Show/Hide and Clear buttons as a player would use them. Other tests
 * cover narrow screens, the limit on stored entries and the option that installs the console at
 * boot.
 */
#include <gtest/gtest.h>

#include "TestGame.h"
#include "devtools/MyDebug.h"
#include "devtools/TestConsole.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Overlay.h"

namespace sky::test {
namespace {

// Resets the static console state before the boot and empties the lists again at the end. The
// console is installed by hand, because BootEmpty does not do it.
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
        // Old commands are dropped first, so that a match can only come from the pass made here.
        Overlay::Commands().clear();
        console->gameObject()->GetComponent<MyDebug>()->OnOverlay();
        for (auto& c : Overlay::Commands())
            if (c.kind == OverlayCommand::Kind::Text && c.text.find(part) != std::string::npos) return true;
        return false;
    }
    // The rectangle is x, y, width, height, and the tap lands in its centre. Down and up get a
    // frame each, so the press and the release are handled one after the other.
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
    // The console's own start line is already stored, so the test counts from here instead of from
    // zero.
    std::size_t before = MyDebug::names.size();
    Log::Info("plane ready");
    Log::Error("no clip");
    ASSERT_EQ(MyDebug::names.size(), before + 2);
    EXPECT_EQ(MyDebug::names[before], "<color=#000000FF>plane ready</color>");
    EXPECT_EQ(MyDebug::names[before + 1], "<color=#A90404FF>no clip</color>");
    // Numbers start at 1 and indexes at 0, hence before + 1.
    EXPECT_EQ(MyDebug::EntryText(before).rfind(" <" + std::to_string(before + 1) + "> ", 0), 0u);

    // Switching a severity off keeps its lines out of the list, but output still takes the latest
    // text.
    c.console->isWarning = false;
    Log::Warning("quiet");
    EXPECT_EQ(MyDebug::names.size(), before + 2);
    EXPECT_EQ(c.console->output, "quiet");  // raw text kept, not coloured
    // An assert line is not stored either, although isWarning is the only flag the test has
    // changed.
    c.console->OnLogMessage("assert", "", LogType::Assert);
    EXPECT_EQ(MyDebug::names.size(), before + 2);
}

// Lines are captured while the console is hidden; the toggle only decides whether they are drawn.
// The Clear button also works while hidden and must empty both lists, which belong together index
// by index.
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

TEST(TestConsole, EachRunOfAnEntryIsDrawnInItsOwnColour) {
    ConsoleGame c;
    auto* debug = c.console->gameObject()->GetComponent<MyDebug>();
    debug->Toggle();
    Log::Error("no clip");
    Overlay::Commands().clear();
    debug->OnOverlay();
    // These point into the overlay's command list, so nothing may clear it or draw again before
    // the last check.
    const OverlayCommand* number = nullptr;
    const OverlayCommand* text = nullptr;
    for (auto& cmd : Overlay::Commands()) {
        if (cmd.kind != OverlayCommand::Kind::Text) continue;
        if (cmd.text.find("no clip") != std::string::npos) text = &cmd;
        // The start line is entry 1, which makes the error entry 2.
        if (cmd.text.find("<2>") != std::string::npos) number = &cmd;
    }
    ASSERT_TRUE(number && text);
    EXPECT_EQ(text->text, "no clip");
    EXPECT_NEAR(text->color.r, 0xA9 / 255.0f, 1e-4);
    EXPECT_EQ(number->color, (Color{0, 0, 0, 1}));
    EXPECT_EQ(number->y, text->y);
    EXPECT_GT(text->x, number->x);  // after the number, on the same line
}

// Of 700 lines the first one kept is 201, so the limit is 500 and the oldest 200 are dropped. An
// entry keeps its number when older ones go: index 0 reads <201>. Only Clear starts the numbering
// again at 1.
TEST(TestConsole, KeepsTheNewestEntriesNumberedInCaptureOrder) {
    MyDebug::Clear();
    for (int i = 1; i <= 700; ++i) MyDebug::Add("line " + std::to_string(i), "");
    ASSERT_EQ(MyDebug::names.size(), MyDebug::kMaxEntries);
    ASSERT_EQ(MyDebug::messages.size(), MyDebug::kMaxEntries);
    EXPECT_EQ(MyDebug::names.front(), "line 201");
    EXPECT_EQ(MyDebug::EntryText(0), " <201> line 201 : ");
    EXPECT_EQ(MyDebug::EntryText(MyDebug::kMaxEntries - 1), " <700> line 700 : ");
    MyDebug::Clear();
    MyDebug::Add("again", "");
    EXPECT_EQ(MyDebug::EntryText(0), " <1> again : ");
    MyDebug::Clear();
}

// On a screen 640 wide the scale stays at 1 instead of shrinking with the width, so both buttons
// keep their 50 x 50 size and must still fit on the screen.
TEST(TestConsole, ButtonsStayUsableOnANarrowScreen) {
    MyDebug::Clear();
    MyDebug::isShow = false;
    Options o;
    o.width = 640;
    o.height = 360;
    TestGame g({}, o);
    ASSERT_TRUE(g.BootEmpty());
    auto* debug = TestConsole::Install(g.world())->gameObject()->GetComponent<MyDebug>();
    g.Run(0.05);
    EXPECT_EQ(debug->scale, 1.0f);
    for (Vec4 r : {debug->clearRect(), debug->toggleRect()}) {
        EXPECT_EQ(r.z, 50.0f);
        EXPECT_EQ(r.w, 50.0f);
        EXPECT_GE(r.x, 0.0f);
        EXPECT_LE(r.x + r.z, 640.0f);
        EXPECT_LE(r.y + r.w, 360.0f);
    }
    // A real tap follows the size checks, to show that input and drawing agree on where the button
    // is.
    Vec4 t = debug->toggleRect();
    Vec2 p{t.x + t.z / 2, t.y + t.w / 2};
    g.host->input().PointerDown(0, p);
    g.host->Frame(1.0f / 60.0f);
    g.host->input().PointerUp(0, p);
    g.host->Frame(1.0f / 60.0f);
    EXPECT_EQ(debug->toggleLabel(), "Hide");
    MyDebug::Clear();
    MyDebug::isShow = false;
}

// At 640x480 the console's buttons sit over the title's Privacy and Contact buttons: a tap the
// console takes opens the console and nothing under it.
TEST(TestConsole, ATapTheConsoleTakesGoesNoFurther) {
    MyDebug::Clear();
    MyDebug::isShow = false;
    Options o;
    o.width = 640;
    o.height = 480;
    o.console = true;
    o.scene = "title";
    TestGame g({}, o);
    // The full boot is needed here, since it loads the title scene whose buttons lie below and
    // installs the console.
    ASSERT_TRUE(g.host->Boot());
    g.Run(1.5);
    auto* debug = g.world().FindObjectOfType<MyDebug>();
    ASSERT_TRUE(debug);
    // The object count catches any page that a tap might open, not just the two looked up by name
    // below.
    const std::size_t before = g.world().FindObjectsOfType<GameObject>().size();
    // Toggle, clear, toggle: the console opens, empties and closes again. The 0.7 s after each
    // release gives a page opened by mistake the time to appear.
    for (Vec4 r : {debug->toggleRect(), debug->clearRect(), debug->toggleRect()}) {
        Vec2 p{r.x + r.z / 2, r.y + r.w / 2};
        g.host->input().PointerDown(0, p);
        g.host->Frame(1.0f / 60.0f);
        g.host->input().PointerUp(0, p);
        g.Run(0.7);
    }
    EXPECT_EQ(debug->toggleLabel(), "Show");  // toggled twice
    for (const char* page : {"contactus_en(Clone)", "privacy_english(Clone)"}) EXPECT_FALSE(g.world().Find(page)) << page;
    EXPECT_EQ(g.world().FindObjectsOfType<GameObject>().size(), before);
    // A tap beside the console still reaches the game.
    EXPECT_FALSE(debug->Takes({320, 240}));
    MyDebug::Clear();
}

// The tags split the text into three runs. The text outside them takes the base colour passed in,
// and the closing tag returns to it, so "c" is black again.
TEST(TestConsole, RichTextTagsBecomeColouredRuns) {
    auto runs = MyDebug::ParseRichText("a<color=#A90404FF>b</color>c", {0, 0, 0, 1});
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].text, "b");
    EXPECT_NEAR(runs[1].color.r, 0xA9 / 255.0f, 1e-4);
    EXPECT_EQ(runs[2].color, (Color{0, 0, 0, 1}));
}

// The option alone does nothing until the host's own boot reads it, and that boot must install
// exactly one console.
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
