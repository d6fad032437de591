/*
 * Checks three ways of asking for a rating: the CenterRate dialog, the RateInApp component that
 * goes through ReviewService, and the plain Rate button. The first two decide by counting visits,
 * CenterRate in PlayerPrefs and RateInApp in the App data with one counter per place, so the tests
 * open them repeatedly and compare which visits ask. The review service is a process-wide setting
 * that a test replaces and must put back. The store channel decides which link opens, whether the
 * gate comes first and whether a review is requested at all.
 */
#include <limits>
#include <gtest/gtest.h>

#include "OutreachGame.h"
#include "Screenshot.h"
#include "core/MgrData.h"
#include "engine/platform/PlayerPrefs.h"
#include "promo/CenterRate.h"
#include "promo/NumLockView.h"
#include "promo/RateInApp.h"
#include "promo/ReviewService.h"

namespace sky::test {
namespace {

// Each opening counts as a visit, and the dialog's "All" child is switched on at the fourth. An
// answer sets the counter to kRestart.
TEST(CenterRate, HiddenHiddenHiddenShownOnAFreshStoreThenRestartsAfterAnAnswer) {
    OutreachGame g;
    std::vector<bool> shown;
    for (int visit = 0; visit < 4; ++visit) {
        GameObject* dialog = g.Open("Prefabs/Rate/CenterRate");
        g.Frame();
        shown.push_back(dialog->Find("All")->activeSelf());
        // The fourth dialog is kept alive, since the checks after the loop look at it and answer
        // it.
        if (visit < 3) g.world().Destroy(dialog);
        g.Frame();
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(PlayerPrefs::Get().GetInt(CenterRate::kVisitsKey), 4);
    // The loop's pointer is out of scope, so the surviving copy is found by its instantiated name.
    GameObject* dialog = g.world().Find("CenterRate(Clone)");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->Find("All/Google")->activeSelf());
    EXPECT_FALSE(dialog->Find("All/Amazon")->activeSelf());
    EXPECT_TRUE(dialog->Find("All/EnglishTitle")->activeSelf());
    EXPECT_FALSE(dialog->Find("All/ChineseTitle")->activeSelf());

    // As drawn: a green rate button and a blue-grey later button on the light dialog.
    TempDir dir;
    Picture shot = Shoot(*g.game, dir, "centerrate");
    ASSERT_GT(shot.width(), 0);
    auto share = [&](const char* path, const std::function<bool(Rgb)>& test) {
        return shot.Share(ScreenRect(g.world(), dialog->Find(path)), test);
    };
    // The bounds separate hues: (90, 200, 80) counts as green, while a light background such as
    // (240, 240, 240) fails on red and blue.
    EXPECT_GT(share("All/OK", [](Rgb c) { return c.g > 180 && c.r < 140 && c.b < 160; }), 0.3f);
    EXPECT_GT(share("All/Late", [](Rgb c) { return c.b > 190 && c.r > 150 && c.r < 200; }), 0.3f);

    Ref<GameObject> ref(dialog);
    g.Tap("Late");  // before 1 s: not yet listening
    EXPECT_TRUE(ref);
    // Together with the frames already run, this takes the dialog past the second in which it
    // ignores taps, so the same tap now closes it.
    g.Run(1.0);
    g.Tap("Late");
    g.Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(PlayerPrefs::Get().GetInt(CenterRate::kVisitsKey), CenterRate::kRestart);
    EXPECT_TRUE(g.Urls().empty());
}

// A hand-edited counter at the top of its range keeps the prompt showing instead of wrapping.
TEST(CenterRate, ACounterAtTheTopStaysThereAndTheDialogShows) {
    OutreachGame g;
    // One more than this value does not fit in an int, so a plain increment would overflow. Two
    // visits show that the value holds and the dialog keeps showing.
    PlayerPrefs::Get().SetInt(CenterRate::kVisitsKey, std::numeric_limits<int>::max());
    for (int visit = 0; visit < 2; ++visit) {
        GameObject* dialog = g.Open("Prefabs/Rate/CenterRate");
        g.Frame();
        EXPECT_TRUE(dialog->Find("All")->activeSelf());
        EXPECT_EQ(PlayerPrefs::Get().GetInt(CenterRate::kVisitsKey), std::numeric_limits<int>::max());
        g.world().Destroy(dialog);
        g.Frame();
    }
}

TEST(CenterRate, RateOpensTheChannelLinkButNothingOnApplePay) {
    for (auto channel : {StoreChannel::AmazonFree, StoreChannel::ApplePay}) {
        OutreachGame g("en", channel);
        // With three visits stored, the opening below is the fourth and shows the dialog at once.
        PlayerPrefs::Get().SetInt(CenterRate::kVisitsKey, 3);
        Ref<GameObject> dialog(g.Open("Prefabs/Rate/CenterRate"));
        // Past the first second, during which the buttons do not listen.
        g.Run(1.1);
        g.Tap("OK");
        g.Frame();
        EXPECT_FALSE(dialog);
        EXPECT_EQ(PlayerPrefs::Get().GetInt(CenterRate::kVisitsKey), CenterRate::kRestart);
        // On ApplePay the list stays empty, yet the dialog still closes and the counter still
        // restarts, as checked above.
        std::vector<std::string> expected;
        if (channel != StoreChannel::ApplePay) expected = {App::Instance()->_RateUrlAmazonFree};
        EXPECT_EQ(g.Urls(), expected);
    }
}

// A review service that succeeds immediately: both steps call back with 0 before returning, so a
// request leads on to a launch and the two counts can be compared.
class CountingReview final : public ReviewService {
public:
    int requests = 0, launches = 0;
    void RequestReviewFlow(OnRequested done) override {
        ++requests;
        done(0, {"info"});
    }
    void LaunchReviewFlow(const ReviewInfo&, OnLaunched done) override {
        ++launches;
        done(0);
    }
};

TEST(RateInApp, AsksOnThe2nd5th10th22ndVisitsOnGoogleChannelsOnly) {
    for (auto channel : {StoreChannel::GoogleFree, StoreChannel::GooglePaid, StoreChannel::AmazonPaid,
                         StoreChannel::HuaWeiFree, StoreChannel::ApplePay}) {
        auto review = std::make_shared<CountingReview>();
        // Installed before the game starts and kept in a shared pointer, so the test can go on
        // reading the counts.
        ReviewService::SetCurrent(review);
        OutreachGame g("en", channel);
        LogCapture log;
        std::vector<int> asked;
        for (int visit = 1; visit <= 30; ++visit) {
            // Comparing the count before and after ties a request to the visit that caused it.
            int before = review->requests;
            GameObject* o = g.world().CreateObject("rate");
            // The place is chosen before any frame runs, so the component works with the
            // SelectLevel counter.
            o->AddComponent<RateInApp>()->type = RatePlace::SelectLevel;
            g.Run(0.05);  // the review steps answer a frame apart
            if (review->requests > before) asked.push_back(visit);
            g.world().Destroy(o);
        }
        bool google = channel == StoreChannel::GoogleFree || channel == StoreChannel::GooglePaid;
        std::vector<int> expected;
        // Asking happens at counts 2, 5 and 10. The count starts over after 20, so visits 22, 25
        // and 30 are counts 2, 5 and 10 again; 30 visits leave 30 - 20 = 10 in the counter.
        if (google) expected = {2, 5, 10, 22, 25, 30};
        EXPECT_EQ(asked, expected) << int(channel);
        EXPECT_EQ(review->launches, review->requests);
        // The counter wraps at 20 whatever the channel; the other place counts on its own.
        EXPECT_EQ(App::Data()->_InAppSelectLevelRateOpenNum, 10);
        EXPECT_EQ(App::Data()->_InAppTitleRateOpenNum, 0);
        EXPECT_EQ(log.Contains("open review over !"), google);
        // The replacement would otherwise outlive this channel and reach later tests, such as the
        // next one, which expects the desktop service.
        ReviewService::SetCurrent(nullptr);
    }
}

TEST(RateInApp, DesktopReviewServiceIsNotAvailableAndOnlyLogs) {
    OutreachGame g;
    LogCapture log;
    // Two visits, because the second is the first one that asks for a review.
    for (int visit = 1; visit <= 2; ++visit) {
        g.world().CreateObject("rate")->AddComponent<RateInApp>();
        g.Run(0.05);
    }
    EXPECT_TRUE(log.Contains("start: in app review"));
    EXPECT_TRUE(log.Contains("requestFlowOperation:" + std::to_string(ReviewService::kNotAvailable)));
    EXPECT_FALSE(log.Contains("open review over !"));
    // A desktop without a review service is no fault: info lines only.
    for (auto& [level, text] : log.lines) EXPECT_EQ(level, LogLevel::Info) << text;
}

TEST(Rate, OpensTheLinkOncePerHalfSecondAndOnApplePayOnlyAfterTheGate) {
    {
        OutreachGame g;
        g.Open("Prefabs/Rate/Rate");
        g.Frame();
        g.Tap("OK");
        // No time passes between the two taps, so the second is swallowed and one URL is recorded.
        g.Tap("OK");
        EXPECT_EQ(g.Urls(), std::vector<std::string>{App::Instance()->_RateUrlGoogleFree});
        // Longer than the half second guard, so the next tap opens the link again.
        g.Run(0.6);
        g.Tap("OK");
        EXPECT_EQ(g.Urls().size(), 2u);
    }
    {
        OutreachGame g("en", StoreChannel::ApplePay);
        g.Open("Prefabs/Rate/Rate");
        g.Frame();
        g.Tap("OK");
        // Gives the gate a frame to appear; until it is solved no URL may be recorded.
        g.Frame();
        EXPECT_TRUE(g.Urls().empty());
        ASSERT_EQ(g.world().FindObjectsOfType<NumLockView>().size(), 1u);
        g.SolveGate();
        g.Run(0.6);
        EXPECT_EQ(g.Urls(), std::vector<std::string>{App::Instance()->_RateUrlApplePay});
        // The solved gate must also be gone, not just have let the link through.
        EXPECT_TRUE(g.world().FindObjectsOfType<NumLockView>().empty());
    }
}

}  // namespace
}  // namespace sky::test
