// The promotion feeds and pictures against a real server on loopback, good answers and broken
// ones: the game shows what it can and survives the rest with log lines.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "PromoServer.h"
#include "TestGame.h"
#include "core/App.h"
#include "engine/platform/Network.h"
#include "engine/platform/Platform.h"
#include "promo/AdFeed.h"
#include "promo/AdFeedLoader.h"
#include "promo/AdPicture.h"
#include "promo/AdServer.h"
#include "promo/AiAdFeed.h"

namespace sky {

// Runs the routines of these tests.
class PromoProbe final : public Component {
    SKY_COMPONENT(PromoProbe)
};
SKY_REGISTER_COMPONENT(PromoProbe);

namespace {

using namespace std::chrono_literals;
using test::LogCapture;
using test::PromoServer;
using test::TempDir;
using test::TestGame;

// The running game's own id. Both feeds list it, so the tests can see it being left out.
constexpr int kOwn = 1001;
// Server paths start with a slash and server.Host() already ends with one, so code that joins the
// two drops the slash from the path.
const std::string kPageFeed = "/ad2/AdConfig.json";
const std::string kTopFeed = "/adtop/AdTopConfig.json";

// A small picture, w x h, as PNG or JPEG bytes.
std::string Encode(bool jpeg, int w = 8, int h = 4) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFF3080C0);
    // The memory stream cannot grow, so a picture that encodes to more than 256 KiB would fail to
    // save. The pictures used here are a few pixels wide.
    std::string bytes(256 * 1024, '\0');
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 0 keeps the stream open after saving, because its position is still needed to learn the
    // encoded length.
    const int result = jpeg ? IMG_SaveJPG_RW(s, rw, 0, 90) : IMG_SavePNG_RW(s, rw, 0);
    EXPECT_EQ(result, 0) << IMG_GetError();
    bytes.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return bytes;
}

// A PNG whose header declares 20000 x 20000 pixels: tiny to send, huge to decode.
std::string PictureBomb() {
    std::string png = Encode(false);
    const unsigned char side[4] = {0x00, 0x00, 0x4E, 0x20};
    // In a PNG the width is at bytes 16 to 19 and the height at 20 to 23, after the 8-byte
    // signature and the length and type of the first chunk. Both are big-endian, so 00 00 4E 20
    // reads as 20000.
    for (int i = 0; i < 4; ++i) png[16 + i] = png[20 + i] = static_cast<char>(side[i]);
    return png;
}

// Type 0 is the fixed mode, where the order of PosterList decides. The own app stands first, so
// the button falls to app 5. GoogleList without the own app leaves one icon, app 6. App 5 has a
// button picture for each language, app 6 an English one.
nlohmann::json PageFeed() {
    return nlohmann::json::parse(R"({
      "Type": 0, "PosterList": [1001, 5, 6], "GoogleList": [6, 1001],
      "ADItemMessages": [
        {"AppID": 1001, "TitleButtonTexNameEn": "own_btn"},
        {"AppID": 5, "TitleButtonTexNameEn": "btn_en", "TitleButtonTexNameCn": "btn_cn",
         "IconAdTexName": "icon5", "BigAdTexName": "poster5", "GoogleAdd": "https://play.example/5"},
        {"AppID": 6, "TitleButtonTexNameEn": "btn6", "IconAdTexName": "icon6", "GoogleAdd": "https://play.example/6"}
      ]})");
}

// General fixed mode: the list without the own app is 7, 8, 9, which meets MaxNum 3, and each of
// these ids has one unit, so the panel shows.
nlohmann::json TopFeed() {
    return nlohmann::json::parse(R"({
      "MaxNum": 3, "_GeneralMode": true, "_GeneralAdType": 1, "_GeneralFixedAdList": [1001, 7, 8, 9],
      "BGColor": {"r": 255, "g": 128, "b": 0, "a": 255},
      "ADUnitMessages": [{"AppID": 7, "iconName": "u7"}, {"AppID": 8, "iconName": "u8"},
                         {"AppID": 9, "iconName": "u9"}, {"AppID": 1001, "iconName": "own"}]})");
}

class PromoNetwork : public ::testing::Test {
protected:
    void SetUp() override {
        // Feeds and choices are kept in static members and would otherwise carry over from the
        // test before.
        AdFeed::Reset();
        AiAdFeed::Reset();
        Options o;
        o.promoHost = server.Host();
        game = std::make_unique<TestGame>(std::filesystem::path{}, o);
        app = App::Instance();
        ASSERT_NE(app, nullptr);
        // The id and the store channel steer the selection, so they are set here instead of being
        // left to the build's own values.
        app->_AppID = kOwn;
        app->_ExportType = StoreChannel::GoogleFree;
        probe = game->world().CreateObject("probe")->AddComponent<PromoProbe>();
        server.Set(kPageFeed, PageFeed().dump());
        server.Set(kTopFeed, TopFeed().dump());
        // The one picture served by default. A test that expects another picture must add it to
        // the server first.
        server.Set("/ad2/Texture/btn_en.png", Encode(false), "image/png");
    }
    void TearDown() override {
        // The timeouts are static as well. Some tests shorten them to half a second, so they are
        // put back here, even after a failed assertion.
        AdServer::feedTimeoutSeconds = 10;
        AdServer::pictureTimeoutSeconds = 15;
        AdFeed::Reset();
        AiAdFeed::Reset();
    }

    // Frames with a little real time each (answers arrive on a worker thread), up to a limit.
    bool StepUntil(const std::function<bool()>& done, double limitSeconds = 20) {
        // The limit is in real time, while each frame moves the game on by 1/60 s. With a pause of
        // 2 ms per frame, game time can run up to about eight times faster than the clock. The
        // condition is tested before the limit, so one that already holds runs no frame.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            game->host->Frame(1.0f / 60.0f);
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    // Waits for a routine; one that never ends is stopped, so it cannot outlive its result.
    bool Finish(const RoutineHandle& h) {
        if (StepUntil([&] { return h->finished; })) return true;
        probe->StopRoutine(h);
        return false;
    }
    // Starts the load on the probe and steps the game until it ends. On a timeout the expectation
    // fails, but the test goes on with the result as far as it was filled.
    AdFeedResult LoadPage() {
        AdFeedResult result;
        EXPECT_TRUE(Finish(AdFeedLoader::LoadFeed(*probe, result)));
        return result;
    }
    AiAdFeedResult LoadTop() {
        AiAdFeedResult result;
        EXPECT_TRUE(Finish(AdFeedLoader::AdTopShow(*probe, result)));
        return result;
    }
    // Warnings pass: a failed download or a bad feed may be logged, but not as an error.
    static bool NoErrors(const LogCapture& log) {
        for (auto& [level, line] : log.lines)
            if (level == LogLevel::Error) return false;
        return true;
    }

    // Members are destroyed in reverse order, so the game goes before the server that its requests
    // may still be talking to. app and probe point into the game and must not be used once it is
    // gone.
    PromoServer server;
    std::unique_ptr<TestGame> game;
    App* app = nullptr;
    PromoProbe* probe = nullptr;
};

TEST_F(PromoNetwork, PageFeedChoosesTheButtonAndFetchesItsPicture) {
    LogCapture log;
    const AdFeedResult r = LoadPage();
    EXPECT_EQ(r.status, AdFeedStatus::Chosen);
    EXPECT_FALSE(r.reusedEarlierFeed);
    EXPECT_EQ(r.buttonAppId, 5);  // element 0 is this game
    EXPECT_EQ(r.buttonPictureUrl, server.Host() + "ad2/Texture/btn_en.png");
    ASSERT_TRUE(r.buttonPicture.ok) << r.buttonPicture.error;
    EXPECT_EQ(r.buttonPicture.attempts, 1);
    ASSERT_TRUE(r.buttonPicture.texture);  // decoded on the headless game's device
    EXPECT_EQ(r.buttonPicture.width, 8);
    EXPECT_EQ(r.buttonPicture.height, 4);
    EXPECT_EQ(AdFeed::AdUrlRoot, server.Host() + "ad2/");
    ASSERT_TRUE(AdFeed::Message);
    EXPECT_EQ(AdFeed::PosterIds(), std::vector({kOwn, 5, 6}));
    // GoogleList is 6, 1001, and dropping the own app leaves a single item.
    EXPECT_EQ(AdFeed::ItemsFor(AdFeed::IconIds(StoreChannel::GoogleFree), kOwn).size(), 1u);
    EXPECT_EQ(server.Hits("/ad2/Texture/own_btn.png"), 0);
    EXPECT_TRUE(log.Contains(server.Host() + "ad2/AdConfig.json?t="));
    EXPECT_TRUE(log.Contains("show"));

    // Again, in Chinese: a new request with a new "t", and the Chinese button picture.
    game->host->platform().SetLanguage("zh-Hans");
    // This picture is 6 x 2 where the English one is 8 x 4, so the width checked below tells which
    // was fetched. It is JPEG data under a .png name, and is accepted all the same.
    server.Set("/ad2/Texture/btn_cn.png", Encode(true, 6, 2), "image/jpeg");
    const AdFeedResult again = LoadPage();
    EXPECT_TRUE(again.buttonPicture.ok);
    EXPECT_EQ(again.buttonPicture.width, 6);
    const auto queries = server.Queries(kPageFeed);
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_FALSE(queries[0].empty());
    // The query differs between the two requests, so an answer cached for the first URL cannot
    // stand in for the second.
    EXPECT_NE(queries[0], queries[1]);
    EXPECT_TRUE(NoErrors(log));
}

// Type 1 is the random mode. With PosterNum 3 it makes no choice: the feed still counts as read,
// but the button id stays 0 and there is no picture to fetch.
TEST_F(PromoNetwork, RandomFeedWithFewPostersRequestsNoPicture) {
    auto feed = PageFeed();
    feed["Type"] = 1;
    feed["PosterNum"] = 3;
    for (auto& item : feed["ADItemMessages"]) item["RandomAdPoster"] = true;
    server.Set(kPageFeed, feed.dump());
    const AdFeedResult r = LoadPage();
    EXPECT_EQ(r.status, AdFeedStatus::Chosen);
    EXPECT_EQ(r.buttonAppId, 0);
    EXPECT_TRUE(r.buttonPictureUrl.empty());
    EXPECT_EQ(server.TotalHits(), 1);  // the feed only

    // One more poster turns the choice on. Without the own app the candidates are 5 and 6, and
    // both button pictures are on the server, so the test passes whichever is drawn.
    feed["PosterNum"] = 4;
    server.Set(kPageFeed, feed.dump());
    server.Set("/ad2/Texture/btn6.png", Encode(false), "image/png");
    const AdFeedResult random = LoadPage();
    EXPECT_TRUE(random.buttonAppId == 5 || random.buttonAppId == 6) << random.buttonAppId;
    EXPECT_TRUE(random.buttonPicture.ok);
}

TEST_F(PromoNetwork, BrokenPageFeedsShowNothingAndLogWhy) {
    // Well below the 3 s delay of the slow answer, so that case ends by timeout without a long
    // wait.
    AdServer::feedTimeoutSeconds = 0.5;
    struct Case {
        const char* name;
        PromoServer::Answer answer;
        AdFeedStatus status;
        const char* logged;
    };
    auto answer = [](std::string body, int status = 200) {
        PromoServer::Answer a;
        a.body = std::move(body);
        a.status = status;
        return a;
    };
    PromoServer::Answer truncated = answer(PageFeed().dump());
    truncated.truncated = true;
    PromoServer::Answer slow = answer(PageFeed().dump());
    slow.delayMs = 3000;
    // The 500 answer carries a good feed, so its status alone must sink it. The oversized body is
    // 300 x 1024 = 307200 spaces and an empty object, which is valid JSON, so the cap of 262144
    // bytes is the sole reason to refuse it. Download faults give DownloadFailed; bodies that
    // arrive but cannot be used give Unreadable.
    const Case cases[] = {
        {"404", answer("gone", 404), AdFeedStatus::DownloadFailed, "HTTP 404"},
        {"500", answer(PageFeed().dump(), 500), AdFeedStatus::DownloadFailed, "HTTP 500"},
        {"truncated", truncated, AdFeedStatus::DownloadFailed, "AdConfig.json failed"},
        {"slow", slow, AdFeedStatus::DownloadFailed, "AdConfig.json failed"},
        {"over the size cap", answer(std::string(300 * 1024, ' ') + "{}"), AdFeedStatus::DownloadFailed,
         "response larger than 262144 bytes"},
        {"wrong type", answer(R"({"Type": 0, "PosterList": ["5"]})"), AdFeedStatus::Unreadable,
         R"(unreadable: "PosterList"[0]: expected an integer, got a string)"},
        {"item of the wrong type", answer(R"({"ADItemMessages": [{"AppID": 5, "RandomAd": "yes"}]})"),
         AdFeedStatus::Unreadable, "expected a boolean"},
        {"an error page", answer("<html>502 Bad Gateway</html>"), AdFeedStatus::Unreadable, "not valid JSON"},
        {"empty", answer(""), AdFeedStatus::Unreadable, "not valid JSON"},
        {"cut JSON", answer(PageFeed().dump().substr(0, 40)), AdFeedStatus::Unreadable, "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset a feed kept from elsewhere could serve as the fallback and hide a
        // failed download.
        AdFeed::Reset();
        server.Set(kPageFeed, c.answer);
        LogCapture log;
        const AdFeedResult r = LoadPage();
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.buttonAppId, 0);
        EXPECT_FALSE(AdFeed::Message);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_TRUE(NoErrors(log));
    }
    // Counted over the whole table: none of the broken feeds led to a request for the button
    // picture.
    EXPECT_EQ(server.Hits("/ad2/Texture/btn_en.png"), 0);
    game->host->Advance(1.0);  // and the game goes on
}

TEST_F(PromoNetwork, FailedDownloadFallsBackOnTheFeedReadEarlier) {
    ASSERT_EQ(LoadPage().status, AdFeedStatus::Chosen);
    // The first load has stored a good feed. The next download fails, and the choice is made again
    // from the stored one, picture included.
    server.Set(kPageFeed, PromoServer::Answer{"", 404});
    LogCapture log;
    const AdFeedResult r = LoadPage();
    EXPECT_EQ(r.status, AdFeedStatus::Chosen);
    EXPECT_TRUE(r.reusedEarlierFeed);
    EXPECT_EQ(r.buttonAppId, 5);
    EXPECT_TRUE(r.buttonPicture.ok);
    EXPECT_TRUE(log.Contains("using the feed read earlier"));

    // An unreadable answer is not a fallback case: nothing is shown, the earlier feed stays.
    server.Set(kPageFeed, R"({"PosterList": "5"})");
    EXPECT_EQ(LoadPage().status, AdFeedStatus::Unreadable);
    ASSERT_TRUE(AdFeed::Message);
    // The refused feed had a PosterList of its own, so this shows that the stored message was not
    // partly overwritten.
    EXPECT_EQ(AdFeed::Message->PosterList, std::vector({kOwn, 5, 6}));
}

TEST_F(PromoNetwork, SlowAnswerArrivesWhileTheGameRuns) {
    PromoServer::Answer slow{PageFeed().dump()};
    slow.delayMs = 1500;
    server.Set(kPageFeed, slow);
    AdFeedResult r;
    RoutineHandle load = AdFeedLoader::LoadFeed(*probe, r);
    // Long enough in game time to pass the short wait before the request, and far short of the 1.5
    // s the server holds its answer. The frames go on while the status stays at Running. The
    // loader writes into r through a reference, so r has to outlive the routine.
    game->host->Advance(0.3);
    EXPECT_EQ(r.status, AdFeedStatus::Running);
    ASSERT_TRUE(Finish(load));
    EXPECT_EQ(r.status, AdFeedStatus::Chosen);
    EXPECT_TRUE(r.buttonPicture.ok);
}

TEST_F(PromoNetwork, OfflineRequestsNothing) {
    game->host->platform().offline = true;
    AdFeedResult page;
    // The handle comes back already finished, with no frame run in between: the offline check is
    // the first thing the routine does.
    EXPECT_TRUE(AdFeedLoader::LoadFeed(*probe, page)->finished);  // stops before any wait
    EXPECT_EQ(page.status, AdFeedStatus::Offline);
    EXPECT_EQ(LoadTop().status, AdFeedStatus::Offline);
    AdPictureResult picture;
    // Four attempts are allowed, but being offline is not a fault that a retry could cure, so the
    // count stops at one.
    ASSERT_TRUE(Finish(AdPicture::Load(*probe, server.Host() + "ad2/Texture/btn_en.png", 4, picture)));
    EXPECT_FALSE(picture.ok);
    EXPECT_EQ(picture.attempts, 1);  // refused outright, not retried
    game->host->Advance(0.5);
    EXPECT_EQ(server.TotalHits(), 0);

    // Going offline during the 0.1 s wait still requests nothing.
    game->host->platform().offline = false;
    RoutineHandle load = AdFeedLoader::LoadFeed(*probe, page);
    // The routine started while online and has already passed its first check. It is now in its
    // wait, so the state has to be looked at again before the request goes out.
    game->host->platform().offline = true;
    ASSERT_TRUE(Finish(load));
    EXPECT_EQ(page.status, AdFeedStatus::Offline);
    EXPECT_EQ(server.TotalHits(), 0);
}

TEST_F(PromoNetwork, FileUrlsAreNeverRequested) {
    TempDir dir;
    // The files exist and are good, so a loader that followed file URLs would succeed. The refusal
    // must therefore come from the scheme.
    dir.Write("ad2/AdConfig.json", PageFeed());
    dir.Write("adtop/AdTopConfig.json", TopFeed());
    dir.Write("ad2/Texture/btn_en.png", Encode(false));
    // Ends with a slash like an ordinary host, so the feed paths can be appended to it unchanged.
    app->promoHostOverride = "file://" + dir.path().string() + "/";
    LogCapture log;
    EXPECT_EQ(LoadPage().status, AdFeedStatus::NoServer);
    EXPECT_EQ(LoadTop().status, AdFeedStatus::NoServer);
    AdPictureResult picture;
    // Passed straight to the picture loader, which must refuse the scheme by itself without
    // relying on the feed loader. It gives up after one attempt although kWidgetAttempts allows
    // more.
    ASSERT_TRUE(Finish(AdPicture::Load(*probe, "file://" + dir.path().string() + "/ad2/Texture/btn_en.png",
                                       AdPicture::kWidgetAttempts, picture)));
    EXPECT_FALSE(picture.ok);
    EXPECT_EQ(picture.attempts, 1);
    EXPECT_TRUE(picture.bytes.empty());
    EXPECT_FALSE(AdFeed::Message);
    EXPECT_TRUE(log.Contains("not an http(s) URL"));
}

// A build that still carries the placeholder hosts, or has promotion switched off, asks
// nobody anything and says why in an info line, not a warning.
TEST_F(PromoNetwork, PlaceholderHostsAndPromotionOffMakeNoRequest) {
    struct Case {
        const char* what;
        // With nullopt the build's own host applies; a value replaces it. The word override is
        // special in C++ just in certain positions, so it can name a field.
        std::optional<std::string> override;
        bool enabled;
        const char* why;
    } cases[] = {
        {"shipped placeholder host", std::nullopt, true, "no promotion server configured"},
        {"placeholder given on the command line", "https://promo.example.com/x/", true, "no promotion server configured"},
        {"promotion switched off", server.Host(), false, "promotion is turned off"},
    };
    for (const Case& c : cases) {
        // The last case points at the running test server, so the switch alone must keep the
        // requests back.
        app->promoHostOverride = c.override;
        app->_PromoEnabled = c.enabled;
        LogCapture log;
        EXPECT_EQ(LoadPage().status, AdFeedStatus::NoServer) << c.what;
        EXPECT_EQ(LoadTop().status, AdFeedStatus::NoServer) << c.what;
        EXPECT_TRUE(log.Contains(c.why)) << c.what;
        for (auto& [level, text] : log.lines) EXPECT_EQ(level, LogLevel::Info) << c.what << ": " << text;
    }
    EXPECT_EQ(server.TotalHits(), 0);
}

TEST(AdServerHosts, PlaceholderHostsAreTheReservedExampleNames) {
    // The match is on the host name: letter case, a port, user info, a trailing dot and leading
    // labels make no difference, and an empty address counts as a placeholder too.
    for (const char* url : {"https://promo.example.com/skyhop/google/", "http://example.org/", "https://EXAMPLE.NET",
                            "https://a.b.invalid/x", "http://shop.test:8080/", "", "https://user@example.com./"})
        EXPECT_TRUE(AdServer::IsPlaceholderHost(url)) << url;
    // A match must cover whole labels at the end of the host. "notexample.com" merely ends in the
    // same letters, and "example.com.evil.org" has the name in front, so neither is a placeholder.
    for (const char* url : {"http://127.0.0.1:8000/", "https://promo.quorvane.com/", "https://notexample.com/",
                            "https://example.com.evil.org/"})
        EXPECT_FALSE(AdServer::IsPlaceholderHost(url)) << url;
}

TEST_F(PromoNetwork, ButtonPictureIsTriedOnce) {
    server.Set("/ad2/Texture/btn_en.png", PromoServer::Answer{"", 404});
    LogCapture log;
    const AdFeedResult r = LoadPage();
    EXPECT_EQ(r.status, AdFeedStatus::Chosen);
    // The choice of app stands even though its picture is missing. The two results are separate,
    // and a caller has to check the picture's ok flag by itself.
    EXPECT_EQ(r.buttonAppId, 5);
    EXPECT_FALSE(r.buttonPicture.ok);
    EXPECT_EQ(r.buttonPicture.error, "HTTP 404");
    EXPECT_EQ(server.Hits("/ad2/Texture/btn_en.png"), 1);
    EXPECT_TRUE(log.Contains("btn_en.png failed (attempt 1 of 1): HTTP 404"));
}

TEST_F(PromoNetwork, WidgetPicturesAreTriedFourTimes) {
    // Shorter than the 2 s delay of the slow answer, which therefore times out on each of its four
    // attempts.
    AdServer::pictureTimeoutSeconds = 0.5;
    struct Case {
        const char* name;
        PromoServer::Answer answer;
        const char* reason;
    };
    PromoServer::Answer truncated{Encode(false), 200, "image/png"};
    truncated.truncated = true;
    PromoServer::Answer slow{Encode(false), 200, "image/png"};
    slow.delayMs = 2000;
    // Each way to fail uses up the attempts, including answers that would be the same next time,
    // such as a 404 or a page of HTML. The oversized body is 3 x 1024 x 1024 = 3145728 bytes
    // against a limit of 2097152.
    const Case cases[] = {
        {"missing", {"", 404}, "HTTP 404"},
        {"not a picture", {"<html>hello</html>", 200, "image/png"}, "not a usable PNG or JPEG"},
        {"declares a huge size", {PictureBomb(), 200, "image/png"}, "not a usable PNG or JPEG"},
        {"too many bytes", {std::string(3 * 1024 * 1024, 'x'), 200, "image/png"}, "response larger than 2097152"},
        {"truncated", truncated, "failed (attempt 4 of 4)"},
        {"slow", slow, "failed (attempt 4 of 4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a path of its own, made from its name with dashes for spaces, so the hit
        // count starts at zero.
        std::string path = std::string("/ad2/Texture/") + c.name + ".png";
        std::replace(path.begin(), path.end(), ' ', '-');
        server.Set(path, c.answer);
        LogCapture log;
        AdPictureResult picture;
        ASSERT_TRUE(Finish(AdPicture::Load(*probe, server.Host() + path.substr(1), AdPicture::kWidgetAttempts, picture)));
        EXPECT_FALSE(picture.ok);
        EXPECT_FALSE(picture.texture);
        EXPECT_EQ(picture.attempts, 4);
        EXPECT_EQ(server.Hits(path), 4);
        EXPECT_TRUE(log.Contains(c.reason)) << picture.error;
        for (int i = 1; i <= 4; ++i) EXPECT_TRUE(log.Contains("(attempt " + std::to_string(i) + " of 4)"));
        EXPECT_TRUE(NoErrors(log));
    }

    // Two failures, then the picture: three attempts.
    PromoServer::Answer flaky{Encode(true), 200, "image/jpeg"};
    flaky.failFirst = 2;
    server.Set("/ad2/Texture/poster5.jpg", flaky);
    AdPictureResult picture;
    // No feed was loaded in this test, so the root that the picture URL is built on has to be set
    // by hand.
    AdFeed::AdUrlRoot = server.Host() + "ad2/";
    AdItemMessage item;
    item.BigAdTexName = "poster5";
    ASSERT_TRUE(Finish(AdPicture::Load(*probe, *AdFeed::PosterPictureUrl(item), AdPicture::kWidgetAttempts, picture)));
    EXPECT_TRUE(picture.ok);
    EXPECT_EQ(picture.attempts, 3);
    // The errors of the two failed attempts must not linger in a result that ended well.
    EXPECT_TRUE(picture.error.empty());
    EXPECT_EQ(picture.width, 8);
}

TEST_F(PromoNetwork, PicturesWithoutARenderDeviceKeepTheirBytesAndSize) {
    TempDir cache;
    World world;
    // This world has the platform and the network but no renderer. The game's frames do not drive
    // it, so the loop below steps it by hand.
    world.AddSystem(std::make_unique<Platform>());
    world.AddSystem(std::make_unique<Network>(cache.path()));
    auto* owner = world.CreateObject("owner")->AddComponent<PromoProbe>();
    const std::string png = Encode(false, 12, 5);
    const std::string jpeg = Encode(true, 7, 9);
    server.Set("/p.png", png, "image/png");
    server.Set("/p.jpg", jpeg, "image/jpeg");
    server.Set("/bomb.png", PictureBomb(), "image/png");
    // Loads one picture with two attempts at most. The path comes without a leading slash, because
    // the host already ends in one.
    auto load = [&](const std::string& path) {
        AdPictureResult r;
        RoutineHandle h = AdPicture::Load(*owner, server.Host() + path, 2, r);
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!h->finished && std::chrono::steady_clock::now() < deadline) {
            world.Step(1.0f / 60.0f);
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_TRUE(h->finished);
        return r;
    };
    const AdPictureResult a = load("p.png");
    EXPECT_TRUE(a.ok);
    EXPECT_FALSE(a.texture);
    // With no device to make a texture on, the result hands over the bytes exactly as received.
    // The size is still filled in, for PNG and JPEG alike.
    EXPECT_EQ(a.bytes, png);
    EXPECT_EQ(a.width, 12);
    EXPECT_EQ(a.height, 5);
    const AdPictureResult b = load("p.jpg");
    EXPECT_TRUE(b.ok);
    EXPECT_EQ(b.width, 7);
    EXPECT_EQ(b.height, 9);
    const AdPictureResult bomb = load("bomb.png");
    EXPECT_FALSE(bomb.ok);
    EXPECT_TRUE(bomb.bytes.empty());
    // The size is refused on both attempts and no bytes are kept. The error names 20000x20000, so
    // the refusal goes by what the header declares.
    EXPECT_EQ(bomb.attempts, 2);
    EXPECT_NE(bomb.error.find("20000x20000"), std::string::npos) << bomb.error;
}

TEST_F(PromoNetwork, TopPanelShowsExactlyThreeUnitsAndTheirIcons) {
    LogCapture log;
    const AiAdFeedResult r = LoadTop();
    ASSERT_EQ(r.status, AdFeedStatus::Chosen);
    ASSERT_TRUE(r.message);
    // One value from the feed is enough to show that the parsed message itself is handed back
    // along with the selection.
    EXPECT_EQ(r.message->BGColor.g, 128);
    EXPECT_EQ(r.selection.appIds, std::vector({7, 8, 9}));
    ASSERT_TRUE(r.selection.Shown());
    EXPECT_EQ(AiAdFeed::AdUrl, server.Host() + "adtop/");
    EXPECT_TRUE(log.Contains("AIAD :" + server.Host() + "adtop/AdTopConfig.json?t="));
    EXPECT_TRUE(log.Contains("AIAD :3"));

    server.Set("/adtop/Texture/u8.png", Encode(false), "image/png");
    AdPictureResult icon;
    // Index 1 is the second unit, app 8, whose icon name u8 leads to the file served above.
    ASSERT_TRUE(Finish(AdPicture::Load(*probe, *AiAdFeed::IconPictureUrl(r.selection.UnitList[1]),
                                       AdPicture::kWidgetAttempts, icon)));
    EXPECT_TRUE(icon.ok);

    // Four units (an id listed twice): hidden.
    auto feed = TopFeed();
    // Raised to 4 to match the four listed ids, so the number of units is what hides the panel.
    feed["MaxNum"] = 4;
    feed["_GeneralFixedAdList"] = {7, 8, 7, 9};
    server.Set(kTopFeed, feed.dump());
    const AiAdFeedResult four = LoadTop();
    EXPECT_EQ(four.status, AdFeedStatus::Chosen);
    EXPECT_FALSE(four.selection.Shown());
}

TEST_F(PromoNetwork, BrokenTopFeedsShowNothing) {
    ASSERT_TRUE(LoadTop().selection.Shown());
    // "[]" is valid JSON but not an object, and the last body stops in the middle of one. Both
    // count as unreadable, like fields of the wrong type.
    const std::pair<PromoServer::Answer, AdFeedStatus> cases[] = {
        {{"", 404}, AdFeedStatus::DownloadFailed},  // no fallback on the feed read before
        {{R"({"_GeneralMode": "yes"})"}, AdFeedStatus::Unreadable},
        {{R"({"ADUnitMessages": [{"AppID": 7, "iconName": 7}]})"}, AdFeedStatus::Unreadable},
        {{"[]"}, AdFeedStatus::Unreadable},
        {{"{\"MaxNum\": 3,"}, AdFeedStatus::Unreadable},
    };
    for (const auto& [answer, status] : cases) {
        SCOPED_TRACE(answer.body);
        server.Set(kTopFeed, answer);
        LogCapture log;
        const AiAdFeedResult r = LoadTop();
        EXPECT_EQ(r.status, status);
        EXPECT_FALSE(r.message);
        EXPECT_FALSE(r.selection.Shown());
        EXPECT_TRUE(log.Contains("AdTopConfig.json"));
        EXPECT_TRUE(NoErrors(log));
    }
}

TEST_F(PromoNetwork, TheLoadingRoutinesDieWithTheirOwner) {
    PromoServer::Answer slow{PageFeed().dump()};
    slow.delayMs = 500;
    server.Set(kPageFeed, slow);
    // On the heap so that it can be freed while the answer is still under way. A late write would
    // then hit freed memory, which a memory checker can report.
    auto* result = new AdFeedResult;
    RoutineHandle load = AdFeedLoader::LoadFeed(*probe, *result);
    // Long enough in game time for the wait before the request to pass, so the owner is destroyed
    // with the request already sent.
    game->host->Advance(0.2);
    game->world().Destroy(probe->gameObject());
    game->host->Advance(0.1);
    EXPECT_TRUE(load->finished);
    delete result;  // the answer arrives later and must not touch it
    // The condition is never true, so this runs for its full 1.5 s, well past the server's 0.5 s
    // delay.
    StepUntil([] { return false; }, 1.5);  // real time for the answer to come and be delivered
    EXPECT_EQ(server.Hits(kPageFeed), 1);
    // The server was asked once, yet its feed was not stored: the part of the routine that would
    // have done so was gone.
    EXPECT_FALSE(AdFeed::Message);
}

}  // namespace
}  // namespace sky
