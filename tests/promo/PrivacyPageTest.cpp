/*
 * Drives the privacy and contact buttons, the pages they open and the pages' web link in a full
 * game, through taps at screen points or on named objects. A tap instantiates a page prefab, and
 * the tests then count live PrivacyPolicy components, watch a page's lifetime or read the list of
 * opened URLs. Time is part of the checks: the game has to run on before a guarded button reacts
 * again or a solved gate lets its link through. The last two tests look at the page itself, first
 * its wording and then a rendered picture.
 */
#include <gtest/gtest.h>

#include "OutreachGame.h"
#include "Screenshot.h"
#include "promo/NumLockView.h"
#include "promo/PrivacyButton.h"
#include "promo/PrivacyPolicy.h"
#include "ui/UILabel.h"

namespace sky::test {
namespace {

// Instantiated prefabs carry the "(Clone)" suffix, so the name is compared with it added. Each
// comparison adds 0 or 1, and pages left open from earlier taps are counted too.
int Pages(OutreachGame& g, const std::string& name) {
    int n = 0;
    for (auto* p : g.world().FindObjectsOfType<PrivacyPolicy>()) n += p->gameObject()->name() == name + "(Clone)";
    return n;
}

TEST(PrivacyButton, OpensThePageOfTheLanguageAndIgnoresASecondTapWithinItsGuard) {
    // Traditional Chinese is expected to get the English pages and the English face; just zh-Hans
    // selects the Chinese ones.
    for (auto [lang, privacy, contact] : {std::tuple{"en", "privacy_english", "contactus_en"},
                                          std::tuple{"zh-Hans", "privacy_chinese", "contactus_cn"},
                                          std::tuple{"zh-Hant", "privacy_english", "contactus_en"}}) {
        OutreachGame g(lang);
        GameObject* button = g.Open("Prefabs/Privacy/PrivacyButton");
        GameObject* contactButton = g.Open("Prefabs/Privacy/ContactUs");
        g.Frame();
        bool chinese = std::string(lang) == "zh-Hans";
        GameObject* face = button->Find(chinese ? "OK/Center/Chinese" : "OK/Center/English");
        ASSERT_TRUE(face->activeSelf());
        EXPECT_FALSE(button->Find("OK/Center/ChineseTr")->activeSelf());
        // The point is looked up once, before a page lies over the button. Both taps then land on
        // it with no game time run between them, so the second falls inside the guard and the
        // count stays at one.
        Vec2 p = g.Where(face->name());
        g.Tap(p);
        g.Tap(p);
        EXPECT_EQ(Pages(g, privacy), 1) << lang;
        // Long enough for the guard to run out, so the next click counts again.
        g.Run(0.3);
        // The open page covers the button now (its backdrop takes the tap), so ask directly.
        button->GetComponent<PrivacyButton>()->OnClick(face);
        // Two, because the first page is still open beside the new one.
        EXPECT_EQ(Pages(g, privacy), 2) << lang;

        Vec2 c = g.Where(contactButton->Find("OK/Center/Button")->name());
        // Pages cover the screen; close them before reaching the contact button.
        for (auto* page : g.world().FindObjectsOfType<PrivacyPolicy>()) page->Close();
        // The closed pages need a frame to go, or the tap below would land on them and not on the
        // contact button.
        g.Frame();
        g.Tap(c);
        g.Run(0.3);
        // This tap comes after the guard's time, but the contact page opened by the first one now
        // covers the button, so there is still one page.
        g.Tap(c);
        EXPECT_EQ(Pages(g, contact), 1) << lang;
    }
}

TEST(PrivacyPolicy, ClosesByButtonOrBackdropAndOpensTheWebPolicyBehindTheGateOnApplePay) {
    for (const char* closer : {"CloseButton", "Mask"}) {
        OutreachGame g;
        // Ref turns false once its object is destroyed, which is how closing is seen below; a raw
        // pointer would dangle.
        Ref<GameObject> page(g.Open("contactus_en"));  // a page without a web link
        g.Frame();
        // The backdrop is hit at a point near the screen's corner, the close button by its name.
        if (std::string(closer) == "Mask") g.Tap(Vec2(20, 20));
        else g.Tap(closer);
        g.Frame();
        EXPECT_FALSE(page) << closer;
    }
    {
        OutreachGame g;
        g.Open("privacy_english");
        g.Frame();
        g.Tap("UrlButton");
        // Fatal on purpose: the next line indexes the list, which must not be empty.
        ASSERT_EQ(g.Urls().size(), 1u);
        // Searching backwards from position 0 can match just at the start, so a result of 0 means
        // the link begins with https.
        EXPECT_EQ(g.Urls()[0].rfind("https://", 0), 0u);
    }
    {
        OutreachGame g("en", StoreChannel::ApplePay);
        g.Open("privacy_english");
        g.Frame();
        g.Tap("UrlButton");
        g.Frame();
        // On this channel the tap must bring up the number gate and hold the link back; the URL is
        // expected after the gate is solved and some time has passed.
        EXPECT_TRUE(g.Urls().empty());
        ASSERT_EQ(g.world().FindObjectsOfType<NumLockView>().size(), 1u);
        g.SolveGate();
        g.Run(0.6);
        EXPECT_EQ(g.Urls().size(), 1u);
    }
}

// The policy is true on every channel: it says which links ask the grown-ups first and which
// open at once, and what the game fetches from the maker's server.
TEST(PrivacyPolicy, SaysWhichLinksAskFirstAndWhatIsDownloaded) {
    struct Case {
        const char* lang;
        const char* page;
        std::vector<std::string> phrases;
    };
    const Case cases[] = {
        {"en", "privacy_english",
         {"On Apple devices every link", "grown-ups' question", "Google Play, Amazon and HuaWei",
          "open the store or the web page directly", "downloads a short list", "from our own server",
          "sends nothing personal"}},
        {"zh-Hans", "privacy_chinese",
         {"在苹果设备上，所有通往应用商店或网页的链接", "家长问题", "Google、亚马逊和华为", "直接打开",
          "从我们自己的服务器下载", "不发送任何个人信息"}},
    };
    for (const Case& c : cases) {
        OutreachGame g(c.lang);
        GameObject* page = g.Open(c.page);
        ASSERT_TRUE(page);
        // A page without a Body gives a null label here, so the assertion below reports it before
        // anything is dereferenced.
        auto* body = page->Find("Body") ? page->Find("Body")->GetComponent<UILabel>() : nullptr;
        ASSERT_TRUE(body) << c.page;
        for (const std::string& phrase : c.phrases)
            EXPECT_NE(body->text().find(phrase), std::string::npos) << c.page << ": " << phrase;
        // A blanket claim would contradict the phrases above, which say that some channels open
        // their links directly.
        EXPECT_EQ(body->text().find("Every link to an app store"), std::string::npos);
    }
}

// As drawn: the text on the page's paper, clear of the title and the web button, and a red
// close button.
TEST(PrivacyPolicy, PictureShowsTheTextClearOfTheButtons) {
    for (auto [lang, name] : {std::pair{"en", "privacy_english"}, std::pair{"zh-Hans", "privacy_chinese"}}) {
        OutreachGame g(lang);
        GameObject* page = g.Open(name);
        ASSERT_TRUE(page);
        g.Frame();
        TempDir dir;
        Picture shot = Shoot(*g.game, dir, name);
        // With an empty picture the shares measured below would mean nothing, so the test stops
        // here.
        ASSERT_GT(shot.width(), 0) << name;
        World& w = g.world();
        Vec4 body = ScreenRect(w, page->Find("Body"));
        EXPECT_FALSE(Overlap(body, ScreenRect(w, page->Find("Title")))) << name;
        EXPECT_FALSE(Overlap(body, ScreenRect(w, page->Find("UrlButton")))) << name;
        // Dark and light are measured over the same rectangle: thin letters cover little of it, so
        // 4% is enough for text, while the paper must fill more than half.
        EXPECT_GT(shot.Share(body, Dark), 0.04f) << name;  // lines of text
        EXPECT_GT(shot.Share(body, Light), 0.5f) << name;  // on the paper
        // Red means strong red with limited green: (230, 60, 60) passes, while white (255, 255,
        // 255) fails on its green.
        EXPECT_GT(shot.Share(ScreenRect(w, page->Find("CloseButton")), [](Rgb c) { return c.r > 200 && c.g < 140; }),
                  0.3f)
            << name;
    }
}

}  // namespace
}  // namespace sky::test
