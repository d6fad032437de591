// Where the promotion feeds come from: the server table, the override, request and picture
// URLs, and the store links taken from the feeds.
#include <gtest/gtest.h>

#include <set>

#include "TestGame.h"
#include "core/App.h"
#include "engine/core/Random.h"
#include "promo/AdFeed.h"
#include "promo/AdFeedLoader.h"
#include "promo/AdServer.h"
#include "promo/AdStoreLink.h"
#include "promo/AiAdFeed.h"

namespace sky {
namespace {

// The five host settings all differ, so a wrong choice by HostFor shows up as a wrong string and
// cannot match by chance.
class AdServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings._PromoHostGoogle = "https://g.example/";
        settings._PromoHostAmazon = "https://a.example/";
        settings._PromoHostHuaWeiChina = "https://hw.example.cn/";
        settings._PromoHostAppleChina = "https://ap.example.cn/";
        settings._PromoHostAppleIntl = "https://ap.example/";
    }
    App settings;  // not in a world: only its fields are read
};

TEST_F(AdServerTest, HostByStoreChannelAndExactCountryCode) {
    struct Case {
        StoreChannel channel;
        const char* country;
        const char* host;
    };
    // Some rows carry a country that must not matter: GooglePaid with "CN" keeps the Google host,
    // and HuaWeiPaid with "US" keeps the Chinese one. ApplePay is the one channel here whose host
    // depends on the country.
    const Case cases[] = {
        {StoreChannel::GoogleFree, "", "https://g.example/"},
        {StoreChannel::GooglePaid, "CN", "https://g.example/"},
        {StoreChannel::AmazonFree, "", "https://a.example/"},
        {StoreChannel::AmazonPaid, "", "https://a.example/"},
        {StoreChannel::HuaWeiFree, "", "https://hw.example.cn/"},
        {StoreChannel::HuaWeiPaid, "US", "https://hw.example.cn/"},
        {StoreChannel::ApplePay, "CN", "https://ap.example.cn/"},
        {StoreChannel::ApplePay, "cn", "https://ap.example/"},  // the comparison is exact
        {StoreChannel::ApplePay, " CN", "https://ap.example/"},
        {StoreChannel::ApplePay, "", "https://ap.example/"},
        {StoreChannel::ApplePay, "US", "https://ap.example/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.channel)) + " '" + c.country + "'");
        settings._ExportType = c.channel;
        settings._CountryCode = c.country;
        EXPECT_EQ(AdServer::HostFor(settings, std::nullopt), c.host);
    }
    // 7 stands for a channel without a row. HostFor answers nullopt rather than falling back on
    // some default host, so callers have to handle having no server.
    settings._ExportType = static_cast<StoreChannel>(7);
    EXPECT_EQ(AdServer::HostFor(settings, std::nullopt), std::nullopt);

    const std::optional<std::string> override = "http://127.0.0.1:8080";
    // The loop runs on to 7, the value that has just given nullopt, to show that the override is
    // taken before the channel is looked at.
    for (int channel = 0; channel <= 7; ++channel) {
        settings._ExportType = static_cast<StoreChannel>(channel);
        EXPECT_EQ(AdServer::HostFor(settings, override), "http://127.0.0.1:8080");
    }
    // This host has no final slash and the next one does; each root still ends up with exactly one
    // slash between host and folder.
    EXPECT_EQ(AdServer::PageRoot("http://127.0.0.1:8080"), "http://127.0.0.1:8080/ad2/");
    EXPECT_EQ(AdServer::TopRoot("https://g.example/"), "https://g.example/adtop/");
}

TEST_F(AdServerTest, ShippedSettingsGiveTheDocumentedRoots) {
    // The running game supplies App::Instance(), whose fields the loader reads, so this test
    // changes that App and not the fixture's settings. AdFeed and AiAdFeed keep their state in
    // statics, hence the Reset calls before the first check and after the last.
    test::TestGame game;
    App* app = App::Instance();
    ASSERT_NE(app, nullptr);
    AdFeed::Reset();
    AiAdFeed::Reset();
    // Before a server is chosen the page root already has a built-in address, while the top
    // panel's root is empty.
    EXPECT_EQ(AdFeed::AdUrlRoot, "https://promo.example.com/skyhop/AD/");
    EXPECT_EQ(AiAdFeed::AdUrl, "");
    const std::pair<StoreChannel, const char*> rows[] = {
        {StoreChannel::GooglePaid, "google"}, {StoreChannel::AmazonFree, "amazon"},
        {StoreChannel::HuaWeiPaid, "huawei-cn"}, {StoreChannel::ApplePay, "apple"}};
    for (auto [channel, row] : rows) {
        app->_ExportType = channel;
        // The two calls split the work: ChooseFeedServer sets AdFeed::AdUrlRoot and SwithAdress
        // sets AiAdFeed::AdUrl. Both are needed to move both feeds to a new server.
        AdFeedLoader::ChooseFeedServer();
        AdFeedLoader::SwithAdress();
        const std::string host = std::string("https://promo.example.com/skyhop/") + row + "/";
        EXPECT_EQ(AdFeed::AdUrlRoot, host + "ad2/");
        EXPECT_EQ(AiAdFeed::AdUrl, host + "adtop/");
    }
    app->_CountryCode = "CN";
    AdFeedLoader::ChooseFeedServer();
    EXPECT_EQ(AdFeed::AdUrlRoot, "https://promo.example.com/skyhop/apple-cn/ad2/");
    // A channel outside the table leaves the roots as they were.
    app->_ExportType = static_cast<StoreChannel>(9);
    AdFeedLoader::ChooseFeedServer();
    AdFeedLoader::SwithAdress();
    EXPECT_EQ(AdFeed::AdUrlRoot, "https://promo.example.com/skyhop/apple-cn/ad2/");
    // Still "apple" and not "apple-cn": after the country became "CN" only ChooseFeedServer ran
    // with a known channel, and it leaves this root alone. SwithAdress ran next with channel 9 and
    // changed nothing.
    EXPECT_EQ(AiAdFeed::AdUrl, "https://promo.example.com/skyhop/apple/adtop/");
    // The command line's one server serves every channel, the odd one included.
    app->promoHostOverride = "http://127.0.0.1:9";
    AdFeedLoader::ChooseFeedServer();
    AdFeedLoader::SwithAdress();
    EXPECT_EQ(AdFeed::AdUrlRoot, "http://127.0.0.1:9/ad2/");
    EXPECT_EQ(AiAdFeed::AdUrl, "http://127.0.0.1:9/adtop/");
    AdFeed::Reset();
    AiAdFeed::Reset();
}

TEST_F(AdServerTest, FeedUrlsCarryAFreshRandomNumber) {
    // A fixed seed gives the same draws on each run, so the count of distinct values below does
    // not vary by luck.
    Random::Seed(7);
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string url = AdServer::FeedUrl("https://g.example/ad2/", "AdConfig.json");
        // With a start position of 0, rfind can match only at the very beginning, which makes this
        // a prefix test.
        ASSERT_EQ(url.rfind("https://g.example/ad2/AdConfig.json?t=", 0), 0u) << url;
        const std::string t = url.substr(url.find("?t=") + 3);
        const double value = std::stod(t);
        EXPECT_GE(value, 0.0);
        EXPECT_LE(value, 1.0);
        seen.insert(t);
    }
    // At least 46 of the 50 numbers must differ; a few repeats among them are tolerated.
    EXPECT_GT(seen.size(), 45u);
    // Two requests in a row never carry the same value, even when the generator repeats itself.
    Random::Seed(3);
    const std::string a = AdServer::FeedUrl("r/", "AdTopConfig.json");
    Random::Seed(3);
    EXPECT_NE(AdServer::FeedUrl("r/", "AdTopConfig.json"), a);
}

TEST_F(AdServerTest, PictureNamesBecomeOneEscapedPathSegment) {
    const std::string root = "https://g.example/ad2/";
    // Letters, digits and the marks "_", "-", "." and "~" go through unescaped; the rows below
    // show other characters turned into %XX.
    EXPECT_EQ(AdServer::PictureUrl(root, "Icon_01-a.b~", ".png"), root + "Texture/Icon_01-a.b~.png");
    // The dots stay, but with each slash written as %2F they are part of one segment and no longer
    // climb out of Texture/.
    EXPECT_EQ(AdServer::PictureUrl(root, "../../secret", ".jpg"), root + "Texture/..%2F..%2Fsecret.jpg");
    EXPECT_EQ(AdServer::PictureUrl(root, "a b?c#d%", ".png"), root + "Texture/a%20b%3Fc%23d%25.png");
    EXPECT_EQ(AdServer::PictureUrl(root, "http://evil/x", ".png"), root + "Texture/http%3A%2F%2Fevil%2Fx.png");
    // Escaping works on bytes, not characters: this one character is three bytes in UTF-8 and
    // becomes three %XX groups.
    EXPECT_EQ(AdServer::PictureUrl(root, "飞", ".png"), root + "Texture/%E9%A3%9E.png");
    // The explicit length 5 keeps the zero byte and the "c" after it; built from the literal
    // alone, the string would end at "b".
    EXPECT_EQ(AdServer::PictureUrl(root, std::string("a\nb\0c", 5), ".png"), root + "Texture/a%0Ab%00c.png");
    // An empty name gives no URL at all, rather than a request for "Texture/.png".
    EXPECT_EQ(AdServer::PictureUrl(root, "", ".png"), std::nullopt);
}

TEST_F(AdServerTest, OnlyWebUrlsAreRequested) {
    // To pass, a URL needs http or https in either case, a host after the slashes, and no space or
    // line break. A relative name or one starting with "//" fails because it has no scheme.
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1/ad2/AdConfig.json?t=0.5", true}, {"HTTPS://promo.example.com/x", true},
        {"file:///etc/passwd", false}, {"FILE://x", false}, {"ftp://promo.example.com/x", false},
        {"gopher://x", false}, {"AdConfig.json?t=0.5", false}, {"//promo.example.com/x", false},
        {"http://", false}, {"http://a b/", false}, {"http://a/\n", false}, {"", false},
        {"javascript:alert(1)", false},
    };
    for (auto [url, ok] : cases) EXPECT_EQ(AdServer::IsWebUrl(url), ok) << url;
}

TEST_F(AdServerTest, StoreLinksByChannelAndTheAppleStoreId) {
    AdItemMessage item;
    item.GoogleAdd = "https://play.google.com/store/apps/details?id=g";
    item.AmazonAdd = "amzn://apps/android?p=a";
    item.HuaWeiAdd = "appmarket://details?id=h";
    item.AppleAdd = "https://apps.apple.com/app/id123";
    EXPECT_EQ(AdStoreLink::For(StoreChannel::GoogleFree, item), item.GoogleAdd);
    EXPECT_EQ(AdStoreLink::For(StoreChannel::AmazonPaid, item), item.AmazonAdd);
    EXPECT_EQ(AdStoreLink::For(StoreChannel::HuaWeiFree, item), item.HuaWeiAdd);
    EXPECT_EQ(AdStoreLink::For(StoreChannel::ApplePay, item), item.AppleAdd);
    // An unknown channel yields an empty string here, not nullopt as HostFor does.
    EXPECT_EQ(AdStoreLink::For(static_cast<StoreChannel>(12), item), "");

    // The id is the run of digits right after the first "id", ended by the first other character:
    // "id1234567890?mt=8" stops at "?" and "id12;rm -rf" at ";". Without a digit there the search
    // does not go on to a later "id". Ten digits are accepted and twenty refused.
    const std::pair<const char*, std::optional<std::string>> ids[] = {
        {"https://itunes.apple.com/app/id1234567890?mt=8", "1234567890"},
        {"id42", "42"},
        {"https://apps.apple.com/cn/app/idiom/id42", std::nullopt},  // the first "id" is in "idiom"
        {"https://apps.apple.com/app/", std::nullopt},
        {"id", std::nullopt},
        {"id12345678901234567890", std::nullopt},  // no store id is that long
        {"id12;rm -rf", "12"},
        {"", std::nullopt},
    };
    for (auto& [text, id] : ids) EXPECT_EQ(AdStoreLink::AppleStoreId(text), id) << text;
}

}  // namespace
}  // namespace sky
