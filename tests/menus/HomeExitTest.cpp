// The home button's deaf first second and the back key's leave dialog on a flight screen.
#include <gtest/gtest.h>

#include "MenuGame.h"
#include "engine/platform/Platform.h"
#include "menus/ConfirmView.h"
#include "menus/Home.h"
#include "promo/NumLockView.h"
#include "promo/PrivacyPolicy.h"

namespace sky {
namespace {

using test::MenuGame;

// A flight screen as far as these two care: a UI root with the home button and a back key that asks.
class FlightScreen : public ::testing::Test {
protected:
    static nlohmann::json Scene() {
        return nlohmann::json::parse(R"({ "name": "flightstub", "objects": [
          { "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
            "components": [ { "component": "Camera", "cullingMask": -33 } ] },
          { "name": "UI Root", "layer": 5, "components": [ { "component": "UIRoot" } ],
            "children": [ { "template": "Prefabs/UI/HomeButton", "name": "HomeButton", "position": [-420, 220, 0] } ] },
          { "name": "BackKey", "components": [ { "component": "QuitApp", "_BackType": "EXP", "LevelName": "selectmap" } ] } ] })");
    }
    std::unique_ptr<MenuGame> Start(const std::string& lang = "en") {
        content.Write("scenes/flightstub.json", Scene());
        auto g = std::make_unique<MenuGame>("flightstub", lang, content.path());
        EXPECT_TRUE(g->booted);
        return g;
    }
    int Dialogs(MenuGame& g) { return int(g.world().FindObjectsOfType<ConfirmView>(true).size()); }
    test::TestContent content;
};

TEST_F(FlightScreen, HomeButtonIgnoresItsFirstSecondAndThenLeavesOnce) {
    auto g = Start();
    g->Run(0.5);
    g->Tap("HomeButton");
    EXPECT_TRUE(g->requests.empty());
    g->Run(0.6);
    g->Tap("HomeButton");
    EXPECT_EQ(g->requests, std::vector<std::string>{"title"});
    auto* home = g->world().FindObjectOfType<Home>();
    EXPECT_FALSE(home->closed());
    g->Tap("HomeButton");
    EXPECT_EQ(g->requests.size(), 1u);
    EXPECT_EQ(g->Count("button_press"), 1);
}

TEST_F(FlightScreen, HeldBackKeyOpensOneDialogAndStayingRestoresTimeScaleOne) {
    auto g = Start();
    g->Run(0.2);
    g->input().KeyDown(Key::Escape);
    g->Run(0.5);  // thirty frames with the key held
    EXPECT_EQ(Dialogs(*g), 1);
    EXPECT_EQ(g->world().GetTime().timeScale, 0.0f);
    EXPECT_TRUE(g->world().FindObjectOfType<ConfirmView>()->_English->activeSelf());
    g->input().KeyUp(Key::Escape);
    g->Frame();

    g->Tap("StayButton");
    g->Frame();
    EXPECT_EQ(g->world().GetTime().timeScale, 1.0f);
    EXPECT_EQ(Dialogs(*g), 0);
    EXPECT_TRUE(g->requests.empty());
    EXPECT_EQ(g->world().activeScene().name, "flightstub");
}

TEST_F(FlightScreen, LeavingFromTheDialogGoesToItsSceneWithTheClockRunning) {
    auto g = Start("zh-Hans");
    g->Run(0.2);
    g->input().KeyDown(Key::Escape);
    g->Frame();
    g->input().KeyUp(Key::Escape);
    g->Frame();
    ASSERT_EQ(Dialogs(*g), 1);
    EXPECT_TRUE(g->world().FindObjectOfType<ConfirmView>()->_Chinese->activeSelf());
    EXPECT_FALSE(g->world().FindObjectOfType<ConfirmView>()->_English->activeSelf());
    g->Tap("LeaveButton");
    EXPECT_EQ(g->world().GetTime().timeScale, 1.0f);
    EXPECT_EQ(g->requests, std::vector<std::string>{"selectmap"});
    g->Run(4);
    EXPECT_EQ(g->world().activeScene().name, "selectmap");
}

// On the title the back key leaves the game; a page open over the screen takes it first, one
// page per press, and holding the key does not go on to quit.
TEST(TitleBackKey, ClosesTheOpenPagesBeforeQuitting) {
    Options apple;
    apple.channel = "ApplePay";
    MenuGame g("title", "en", {}, apple);
    ASSERT_TRUE(g.booted);
    g.Run(1.0);
    auto pages = [&] { return g.world().FindObjectsOfType<PrivacyPolicy>().size(); };
    auto gates = [&] { return g.world().FindObjectsOfType<NumLockView>().size(); };
    auto press = [&](double hold) {
        g.input().KeyDown(Key::Escape);
        g.Run(hold);
        g.input().KeyUp(Key::Escape);
        g.Frame();
    };
    g.Tap(g.Find("ContactUs")->Find("OK/Center/Button"));
    g.Frame();
    ASSERT_EQ(pages(), 1u);
    press(0.5);  // held for thirty frames: the page goes, nothing else
    EXPECT_EQ(pages(), 0u);
    EXPECT_FALSE(g.game->host->platform().quitRequested());

    g.Run(0.6);  // the buttons' own pause between taps
    g.Tap(g.Find("PrivacyButton")->Find("OK/Center/English"));
    g.Frame();
    ASSERT_EQ(pages(), 1u);
    g.Tap("UrlButton");
    g.Frame();
    ASSERT_EQ(gates(), 1u);
    press(0.1);
    EXPECT_EQ(gates(), 0u);
    EXPECT_EQ(pages(), 1u);
    press(0.1);
    EXPECT_EQ(pages(), 0u);
    EXPECT_FALSE(g.game->host->platform().quitRequested());
    EXPECT_TRUE(g.game->events().Of("url").empty());
    press(0.1);
    EXPECT_TRUE(g.game->host->platform().quitRequested());
}

// A quick tap of the back key, pressed and let go before the next frame, counts like a press:
// the first closes the page, the second leaves.
TEST(TitleBackKey, QuickTapBetweenTwoFramesCounts) {
    MenuGame g("title", "en");
    ASSERT_TRUE(g.booted);
    g.Run(1.0);
    auto tap = [&] {
        g.input().KeyDown(Key::Escape);
        g.input().KeyUp(Key::Escape);
        g.Frame();
        g.Frame();
    };
    g.Tap(g.Find("ContactUs")->Find("OK/Center/Button"));
    g.Frame();
    ASSERT_EQ(g.world().FindObjectsOfType<PrivacyPolicy>().size(), 1u);
    tap();
    EXPECT_EQ(g.world().FindObjectsOfType<PrivacyPolicy>().size(), 0u);
    EXPECT_FALSE(g.game->host->platform().quitRequested());
    tap();
    EXPECT_TRUE(g.game->host->platform().quitRequested());
}

}  // namespace
}  // namespace sky
