// The welcome screen's skip window, the title's start button and its language choice.
#include <gtest/gtest.h>

#include "MenuGame.h"
#include "engine/physics/Collider2D.h"
#include "menus/TitleManage.h"
#include "promo/NumLockView.h"

namespace sky {
namespace {

using test::MenuGame;

// The taps fall on either side of the 0.5 s limit: the first after 0.3 s of running, the second
// after 0.6 s.
TEST(LogoScreen, TapInTheFirstHalfSecondIsIgnoredAndALaterOneLoadsTheTitleAtOnce) {
    MenuGame g("logo");
    ASSERT_TRUE(g.booted);
    g.Run(0.3);
    g.TapAt({640, 360});
    EXPECT_TRUE(g.requests.empty());
    EXPECT_EQ(g.Count("welcome"), 1);

    g.Run(0.3);  // past 0.5 s
    g.TapAt({640, 360});
    // The request is checked before more time is run, so it has to come from the tap and not from
    // the screen's own timer.
    ASSERT_EQ(g.requests, std::vector<std::string>{"title"});
    g.Run(1);
    EXPECT_EQ(g.world().activeScene().name, "title");
}

// No request after 6.7 s and one after 6.9 s: the stay without a tap ends between the two.
TEST(LogoScreen, WithoutATapTheTitleComesAfterItsStay) {
    MenuGame g("logo");
    g.Run(6.7);
    EXPECT_TRUE(g.requests.empty());
    g.Run(0.2);
    EXPECT_EQ(g.requests, std::vector<std::string>{"title"});
}

// The second tap comes 0.2 s after the first, while the title is still up. One request, one press
// sound and a disabled collider show that it had no effect.
TEST(TitleScreen, StartButtonIsTakenOnce) {
    MenuGame g("title");
    g.Run(0.5);
    g.Tap("StartButton");
    g.Run(0.2);
    g.Tap("StartButton");
    EXPECT_EQ(g.requests, std::vector<std::string>{"selectmap"});
    EXPECT_EQ(g.Count("press"), 1);
    EXPECT_FALSE(g.Find("StartButton")->GetComponent<Collider2D>()->enabled());
    g.Run(4);
    EXPECT_EQ(g.world().activeScene().name, "selectmap");
}

// Plain "zh" counts as Chinese like "zh-Hans", but "zh-Hant" gets the English art and voice, as
// does a language with no art of its own such as "fr".
TEST(TitleScreen, DeviceLanguagePicksTheTitleArtAndItsSpokenTitle) {
    struct Case {
        const char* lang;
        bool chinese;
        const char* spoken;
    };
    for (const Case& c : {Case{"zh-Hans", true, "logo"}, Case{"zh", true, "logo"}, Case{"en", false, "logo_english"},
                          Case{"zh-Hant", false, "logo_english"}, Case{"fr", false, "logo_english"}}) {
        SCOPED_TRACE(c.lang);
        MenuGame g("title", c.lang);
        g.Run(1.2);  // the title lands 0.6 s in
        auto* title = g.world().FindObjectOfType<TitleManage>();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->m_ChineseTitle->activeSelf(), c.chinese);
        EXPECT_EQ(title->m_EnglishTitle->activeSelf(), !c.chinese);
        EXPECT_EQ(g.Count(c.spoken), 1);
        // The other language's clip must stay silent, so a title that spoke both would fail here.
        EXPECT_EQ(g.Count(c.chinese ? "logo_english" : "logo"), 0);
        EXPECT_EQ(g.Count("bgm"), 1);
    }
}

TEST(TitleScreen, StripsDriftDownLeftAndWrapAtTheLeftEnd) {
    MenuGame g("title");
    auto* title = g.world().FindObjectOfType<TitleManage>();
    GameObject* strip = title->map_1;
    // Placed exactly on the left end, the strip must jump to the opposite corner within one frame.
    strip->SetPosition(Vec3(-TitleManage::kWrapX, -TitleManage::kWrapY, 0));
    g.Frame();
    EXPECT_EQ(strip->position(), Vec3(TitleManage::kWrapX, TitleManage::kWrapY, 0));
    g.Run(1);
    Vec3 p = strip->position();
    EXPECT_NEAR(p.x, TitleManage::kWrapX - 1, 0.05);
    // Both distances are measured from the wrap corner, so their quotient is the slope of the
    // drift whatever the number of frames run. About 1 unit left in a second goes with 123 / 77,
    // or about 1.6 units, down.
    EXPECT_NEAR((TitleManage::kWrapY - p.y) / (TitleManage::kWrapX - p.x), 123.0 / 77.0, 1e-3);
}

// The second group is on at 0.1 s and the first at 6.1 s, so one change of turn falls between the
// checks.
TEST(TitleScreen, PlaneGroupsTakeTurns) {
    MenuGame g("title");
    g.Run(0.1);
    auto* title = g.world().FindObjectOfType<TitleManage>();
    EXPECT_FALSE(title->planesOne->activeSelf());
    EXPECT_TRUE(title->planesTwo->activeSelf());
    g.Run(6);
    EXPECT_TRUE(title->planesOne->activeSelf());
    EXPECT_FALSE(title->planesTwo->activeSelf());
}

}  // namespace
}  // namespace sky

namespace sky {
namespace {

// The rate button sits in the grown-ups' corner of the title beside the policy and contact
// buttons: the Apple build's only way to rate, behind the gate; other builds open the link.
TEST(TitleScreen, RateButtonOpensTheRatingPageBehindTheGateOnApplePay) {
    for (const char* channel : {"ApplePay", "GoogleFree"}) {
        Options o;
        o.channel = channel;
        MenuGame g("title", "en", {}, o);
        ASSERT_TRUE(g.booted);
        g.Run(1.0);
        GameObject* rate = g.Find("Rate");
        ASSERT_TRUE(rate) << channel;
        EXPECT_EQ(rate->parent()->name(), "ParentCorner");
        g.Tap(rate->Find("OK"));
        g.Frame();
        // The "url" events record what the game asked to open. On ApplePay the tap must bring up
        // one NumLockView and leave this list empty; on GoogleFree the link is there after the
        // same tap.
        auto urls = g.game->events().Of("url");
        if (std::string(channel) == "ApplePay") {
            EXPECT_EQ(g.world().FindObjectsOfType<NumLockView>().size(), 1u);
            EXPECT_TRUE(urls.empty());
        } else {
            ASSERT_EQ(urls.size(), 1u);
            EXPECT_EQ(urls[0].value("url", ""), App::Instance()->_RateUrlGoogleFree);
        }
    }
}

}  // namespace
}  // namespace sky
