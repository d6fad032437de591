// The promotion button, page and top panel in the real title and map screens, fed by a
// promotion server on loopback: what they show, what they request, and where taps lead.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <set>
#include <thread>

#include "PromoServer.h"
#include "Screenshot.h"
#include "TestGame.h"
#include "core/App.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/core/World.h"
#include "promo/AdButton.h"
#include "promo/AdFeed.h"
#include "promo/AdItem.h"
#include "promo/AdLinkOpener.h"
#include "promo/AdPoster.h"
#include "promo/AdView.h"
#include "promo/AiAdFeed.h"
#include "promo/AiAdIcon.h"
#include "promo/AiAdPanel.h"
#include "promo/NumLockView.h"
#include "promo/PosterMove.h"
#include "ui/TweenPosition.h"
#include "ui/UIEventListener.h"
#include "ui/UILabel.h"
#include "ui/UITexture.h"

namespace sky {
namespace {

using namespace std::chrono_literals;
using test::PromoServer;
using test::TestGame;

constexpr int kOwn = 1001;  // the App template's id
// These are the paths without the "?t=" number that FeedUrl appends; the server's answers and hit
// counts go by the path alone.
const std::string kPageFeed = "/ad2/AdConfig.json";
const std::string kTopFeed = "/adtop/AdTopConfig.json";

std::string Png(int w, int h, Uint32 argb = 0xFF3080C0) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    // SDL_RWFromMem writes into a fixed block and cannot grow it, so the buffer starts at 512 KB
    // and is cut to size afterwards.
    std::string bytes(512 * 1024, '\0');
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    // The last argument 0 leaves the stream open after saving; its position is still needed to
    // learn how many bytes were written.
    EXPECT_EQ(IMG_SavePNG_RW(s, rw, 0), 0) << IMG_GetError();
    bytes.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return bytes;
}

// All names and links derive from the id, so a request or an opened link tells which app it
// belongs to. Item(5) gives "btn5", "icon5" and "big5", and its Apple link ends in "id577?mt=8".
// Both random flags are set, which makes each item a candidate when the feed picks at random.
nlohmann::json Item(int id) {
    const std::string n = std::to_string(id);
    return {{"AppID", id},           {"TitleButtonTexNameEn", "btn" + n}, {"IconAdTexName", "icon" + n},
            {"BigAdTexName", "big" + n}, {"IconEnglishName", "App " + n},   {"GoogleAdd", "https://play.example/" + n},
            {"AppleAdd", "https://apps.example/app/id" + n + "77?mt=8"},    {"RandomAd", true},
            {"RandomAdPoster", true}};
}

// "Type" 0 means the lists are used as written. This game's own id stands in "PosterList" and
// "GoogleList" on purpose, so that the tests can see it left out. "GoogleList" names 6 before 5 to
// show that the list's order counts, not the id's.
nlohmann::json FixedFeed() {
    nlohmann::json items = nlohmann::json::array();
    for (int id : {kOwn, 5, 6, 7}) items.push_back(Item(id));
    return {{"Type", 0}, {"PosterList", {kOwn, 5, 6, 7}}, {"GoogleList", {6, kOwn, 5}}, {"AppleList", {7}},
            {"ADItemMessages", items}};
}

class PromoWidgets : public ::testing::Test {
protected:
    void SetUp() override {
        AdFeed::Reset();
        AiAdFeed::Reset();
        AdLinkOpener::gateOverride = nullptr;
        server.Set(kPageFeed, FixedFeed().dump());
        // Pictures are served for 8 and 9 too, although FixedFeed does not name them, because some
        // tests add those apps to the feed.
        for (int id : {kOwn, 5, 6, 7, 8, 9}) {
            const std::string n = std::to_string(id);
            server.Set("/ad2/Texture/btn" + n + ".png", Png(240, 200), "image/png");
            server.Set("/ad2/Texture/icon" + n + ".png", Png(64, 64), "image/png");
            // Posters are requested as .jpg but the bytes are PNG; they still load, since the
            // format is told from the content and not from the name.
            server.Set("/ad2/Texture/big" + n + ".jpg", Png(200, 96), "image/png");
            server.Set("/adtop/Texture/u" + n + ".png", Png(64, 64), "image/png");
        }
    }
    // The game goes first, so its widgets are gone before the gate hook and the static feed state
    // they work with are cleared.
    void TearDown() override {
        game.reset();
        AdLinkOpener::gateOverride = nullptr;
        AdFeed::Reset();
        AiAdFeed::Reset();
    }
    // The new TestGame is built before the assignment drops the old one, so a test that starts
    // several games calls game.reset() in between to keep two from existing at once. A failed
    // ASSERT in here only leaves Start, not the test that called it.
    void Start(const std::string& scene, const std::string& channel = "GoogleFree", bool offline = false,
               int width = 1280, int height = 720) {
        Options o;
        o.width = width;
        o.height = height;
        o.scene = scene;
        o.lang = lang;
        o.channel = channel;
        o.offline = offline;
        o.promoHost = server.Host();
        game = std::make_unique<TestGame>(std::filesystem::path{}, o);
        ASSERT_TRUE(game->host->Boot());
    }
    World& world() { return game->world(); }
    // Frames with a little real time each (answers arrive on a worker thread), up to a limit.
    bool StepUntil(const std::function<bool()>& done, double limitSeconds = 20) {
        // The limit is real time, not game time, because the answers depend on a worker thread.
        // The condition is looked at before the first frame, so one that already holds costs no
        // frame, and a timeout returns false for the caller to assert on.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            game->host->Frame(1.0f / 60.0f);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Game time is exact here whatever the real speed: 60 frames are one second for the widgets.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            game->host->Frame(1.0f / 60.0f);
            std::this_thread::sleep_for(1ms);
        }
    }
    AdButton* Button() { return world().FindObjectOfType<AdButton>(); }
    AdView* Page() { return world().FindObjectOfType<AdView>(); }
    template <class T>
    std::vector<T*> All() {
        std::vector<T*> out;
        for (T* t : world().FindObjectsOfType<T>()) out.push_back(t);
        return out;
    }
    // This calls the listener directly, without any hit test, so it also reaches objects that are
    // covered or outside the screen.
    void Click(GameObject* o) { UIEventListener::Get(o)->onClick.Invoke(o); }
    // The list holds the links opened since this game started, in order. It is not emptied by
    // reading, so tests compare the whole history or its size.
    std::vector<std::string> Urls() {
        std::vector<std::string> out;
        for (auto& e : game->events().Of("url")) out.push_back(e.value("url", ""));
        return out;
    }
    // Opens the page from a shown button and waits until every picture is in or given up.
    AdView* OpenPage() {
        AdButton* b = Button();
        EXPECT_TRUE(b && StepUntil([&] { return b->shown(); }));
        // EXPECT_TRUE does not stop the function, so the missing or hidden button is checked again
        // before it is used. Callers get null and assert on it.
        if (!b || !b->shown()) return nullptr;
        Click(b->_Button.Get());
        Frames(2);
        AdView* page = Page();
        EXPECT_NE(page, nullptr);
        WaitForPictures();
        return page;
    }
    void WaitForPictures() {
        // The result is dropped: after a timeout the test carries on, and its own checks on the
        // pictures fail. A picture counts as settled once it is ready or has failed four times,
        // the number after which a widget stops asking.
        StepUntil([&] {
            // Icons come in one by one: settled pictures count only once they are all there.
            if (AdView* page = Page(); page && !page->iconsBuilt()) return false;
            for (AdPoster* p : All<AdPoster>())
                if (p->gameObject()->activeSelf() && !p->ready() && p->failures() < 4) return false;
            for (AdItem* i : All<AdItem>())
                if (i->gameObject()->activeSelf() && !i->ready() && i->failures() < 4) return false;
            // The comma operator runs 30 more frames, half a second of game time, and then yields
            // true.
            return Frames(30), true;
        });
    }
    // Only the object's own active flag counts here; whether a parent is switched off is not
    // considered.
    template <class T>
    std::vector<T*> Live() {
        std::vector<T*> out;
        for (T* t : All<T>())
            if (t->gameObject()->activeSelf()) out.push_back(t);
        return out;
    }

    // The server is declared before the game and therefore destroyed after it, so it outlives a
    // game that is still making requests.
    PromoServer server;
    std::unique_ptr<TestGame> game;
    std::string lang = "en";
};

TEST_F(PromoWidgets, FixedFeedFillsTheButtonAndThePageWithoutTheOwnApp) {
    Start("title");
    AdButton* button = Button();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(StepUntil([&] { return button->shown(); }));
    EXPECT_EQ(button->buttonAppId(), 5);  // "PosterList" starts with this game
    auto* texture = button->_Button->GetComponent<UITexture>();
    EXPECT_EQ(texture->width(), 120);  // half the picture
    EXPECT_EQ(texture->height(), 100);
    // The own app heads "PosterList", yet its button picture was never even requested: it is
    // dropped before loading, not merely hidden.
    EXPECT_EQ(server.Hits("/ad2/Texture/btn1001.png"), 0);

    // A double tap opens one page; the button slides out.
    Click(button->_Button.Get());
    Click(button->_Button.Get());
    Frames(2);
    EXPECT_EQ(All<AdView>().size(), 1u);
    // A negative direction means that the slide-in tween is being played backwards.
    EXPECT_LT(button->_Tween->direction(), 0);
    WaitForPictures();
    AdView* page = Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(All<AdView>().size(), 1u);

    std::vector<Vec3> posters;
    for (AdPoster* p : Live<AdPoster>()) {
        posters.push_back(p->gameObject()->localPosition());
        EXPECT_TRUE(p->ready());
    }
    // 5, 6, 7 at m = 0, -1, +1 (posters may have slid since, but stay 570 apart on y -145).
    ASSERT_EQ(posters.size(), 3u);
    for (auto& p : posters) EXPECT_EQ(p.y, -145);
    std::vector<int> icons;
    for (AdItem* i : Live<AdItem>()) {
        EXPECT_TRUE(i->ready());
        // -310 is the x of IconPosition(0), the slot for the first app of "GoogleList" once 1001
        // is dropped, so an icon there stands for 6 and any other for 5.
        icons.push_back(i->gameObject()->localPosition().x == -310 ? 6 : 5);
    }
    EXPECT_EQ(icons, (std::vector<int>{6, 5}));  // "GoogleList" without this game
    for (const auto& path : {"/ad2/Texture/icon1001.png", "/ad2/Texture/big1001.jpg"}) EXPECT_EQ(server.Hits(path), 0);

    // A tap on a Google build opens the store link at once; one tap, one link: a second tap
    // 0.3 s later, on it or on any other app, opens nothing until the first has settled.
    AdItem* first = Live<AdItem>().front();
    Click(first->gameObject());
    EXPECT_EQ(Urls(), (std::vector<std::string>{"https://play.example/6"}));
    // 18 frames are 0.3 s, too soon for another tap. The 14 frames further down bring the total to
    // 32, about 0.53 s, when a tap counts again; the pause after a link must end between those two
    // points.
    Frames(18);
    Click(first->gameObject());
    Click(Live<AdItem>().back()->gameObject());
    EXPECT_EQ(Urls().size(), 1u);
    Frames(14);
    Click(first->gameObject());
    EXPECT_EQ(Urls(), (std::vector<std::string>{"https://play.example/6", "https://play.example/6"}));

    // Closing starts the button over: a new feed request, the button slides in again.
    const int feeds = server.Hits(kPageFeed);
    // The close button reacts to being pressed down, not to a click, so the Click helper would not
    // do here.
    UIEventListener::Get(page->_Close.Get())->onPress.Invoke(page->_Close.Get(), true);
    Frames(2);
    EXPECT_EQ(Page(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return button->shown() && server.Hits(kPageFeed) == feeds + 1; }));
}

TEST_F(PromoWidgets, AFixedListLongerThanPosterNumLosesItsLastPosterOnly) {
    auto feed = FixedFeed();
    feed["ADItemMessages"].push_back(Item(8));
    feed["ADItemMessages"].push_back(Item(9));
    feed["PosterList"] = {kOwn, 5, 6, 7, 8, 9};
    // Without 1001 five posters are left, 5 to 9. More than "PosterNum" drops just the last one,
    // 9, so four are shown although the number is 3; the list is not cut down to that length.
    feed["PosterNum"] = 3;
    server.Set(kPageFeed, feed.dump());
    Start("title");
    ASSERT_NE(OpenPage(), nullptr);
    std::set<std::string> shown;
    // The pictures requested tell which apps got a poster.
    for (int id : {5, 6, 7, 8, 9})
        if (server.Hits("/ad2/Texture/big" + std::to_string(id) + ".jpg")) shown.insert(std::to_string(id));
    EXPECT_EQ(shown, (std::set<std::string>{"5", "6", "7", "8"}));
    EXPECT_EQ(Live<AdPoster>().size(), 4u);
}

TEST_F(PromoWidgets, PageLayoutPlacesPostersOutwardsAndSixIconsARow) {
    // Posters alternate sides at steps of 570: odd k goes left and even k right, so k = 3 is at -2
    // * 570 = -1140 and k = 6 at 3 * 570 = 1710. Icons fill rows of six, 122 apart, with 128
    // between rows: k = 4 is at -310 + 4 * 122 = 178, and k = 6 starts the second row at -345 -
    // 128 = -473.
    struct Case { int k; Vec3 poster; Vec3 icon; };
    const Case cases[] = {{0, {0, -145, 0}, {-310, -345, 0}},   {1, {-570, -145, 0}, {-188, -345, 0}},
                          {2, {570, -145, 0}, {-66, -345, 0}},  {3, {-1140, -145, 0}, {56, -345, 0}},
                          {4, {1140, -145, 0}, {178, -345, 0}}, {6, {1710, -145, 0}, {-310, -473, 0}}};
    for (const Case& c : cases) {
        EXPECT_EQ(AdView::PosterPosition(c.k), c.poster) << c.k;
        EXPECT_EQ(AdView::IconPosition(c.k), c.icon) << c.k;
    }
    EXPECT_EQ(AdView::FirstRowY(1), AdView::kFullFirstRowY);
}

TEST_F(PromoWidgets, RandomFeedPicksFromTheFlaggedAppsAndFewPostersRequestNothing) {
    auto feed = FixedFeed();
    feed["Type"] = 1;
    // Three posters are too few for a random feed: the feed is read and chosen, but the button
    // stays hidden with app id 0. The same feed with 4, further down, shows everything.
    feed["PosterNum"] = 3;
    server.Set(kPageFeed, feed.dump());
    Start("title");
    AdButton* button = Button();
    // Waiting for Chosen makes sure that the decision has been taken; otherwise the hidden button
    // could simply mean that the feed had not arrived yet.
    ASSERT_TRUE(StepUntil([&] { return button->feed().status == AdFeedStatus::Chosen; }));
    Frames(30);
    EXPECT_FALSE(button->shown());
    EXPECT_EQ(button->buttonAppId(), 0);
    EXPECT_EQ(server.TotalHits(), 1);  // the feed, and no picture

    feed["PosterNum"] = 4;
    feed["ADItemMessages"].push_back(Item(8));
    feed["ADItemMessages"].push_back(Item(9));
    feed["GoogleMaxNum"] = 3;
    server.Set(kPageFeed, feed.dump());
    // The button stays the same object and fetches the changed feed anew, without a new game.
    button->RestartFeed();
    AdView* page = OpenPage();
    ASSERT_NE(page, nullptr);
    // 1001 is missing from this set although its item carries both random flags: the own app is
    // not a candidate.
    const std::set<int> allowed{5, 6, 7, 8, 9};
    EXPECT_TRUE(allowed.count(button->buttonAppId()));
    EXPECT_EQ(Live<AdPoster>().size(), 4u);
    // The button advertises the app of the first poster on the page.
    EXPECT_EQ(AdFeed::RandomPosterList.front(), button->buttonAppId());
    for (int id : AdFeed::RandomPosterList) EXPECT_TRUE(allowed.count(id)) << id;
    for (int id : AdFeed::RandomList) EXPECT_TRUE(allowed.count(id)) << id;
    EXPECT_EQ(AdFeed::RandomList.size(), 3u);  // five candidates, "GoogleMaxNum" of them kept
    int icons = 0;
    // Which three apps are kept is up to chance, so the hits are added up over all five
    // candidates.
    for (int id : {5, 6, 7, 8, 9}) icons += server.Hits("/ad2/Texture/icon" + std::to_string(id) + ".png");
    EXPECT_EQ(icons, 3);
    EXPECT_EQ(Live<AdItem>().size(), 3u);
    EXPECT_EQ(server.Hits("/ad2/Texture/icon1001.png") + server.Hits("/ad2/Texture/big1001.jpg"), 0);
}

TEST_F(PromoWidgets, PicturesAreTriedFourTimesThenTheSlotStaysInert) {
    PromoServer::Answer late;
    late.body = Png(64, 64);
    late.type = "image/png";
    // The first three requests fail and the fourth gets the picture, which is just within the four
    // tries.
    late.failFirst = 3;
    server.Set("/ad2/Texture/icon6.png", late);
    // This answer arrives but is no picture, so a failure to decode counts as a try like a failed
    // request.
    server.Set("/ad2/Texture/icon5.png", "broken", "image/png");
    Start("title");
    AdView* page = OpenPage();
    ASSERT_NE(page, nullptr);
    AdItem* six = nullptr;
    AdItem* five = nullptr;
    for (AdItem* i : Live<AdItem>()) (i->gameObject()->localPosition().x == -310 ? six : five) = i;
    ASSERT_TRUE(six && five);
    EXPECT_TRUE(six->ready());
    EXPECT_EQ(server.Hits("/ad2/Texture/icon6.png"), 4);
    EXPECT_FALSE(five->ready());
    EXPECT_EQ(five->failures(), 4);
    EXPECT_EQ(server.Hits("/ad2/Texture/icon5.png"), 4);
    // Another second of frames shows that no fifth request follows.
    Frames(60);
    EXPECT_EQ(server.Hits("/ad2/Texture/icon5.png"), 4);
    Click(five->gameObject());
    EXPECT_TRUE(Urls().empty());  // still loading for good: the tap does nothing
}

TEST_F(PromoWidgets, OfflineTheButtonLeavesAndNothingIsRequested) {
    Start("title", "GoogleFree", true);
    // Absence can only be checked after some time has passed; half a second of frames gives a late
    // request the chance to show up.
    Frames(30);
    EXPECT_EQ(Button(), nullptr);
    EXPECT_EQ(world().Find("AdCorner"), nullptr);
    EXPECT_EQ(server.TotalHits(), 0);
}

TEST_F(PromoWidgets, AppleBuildShowsTheGateBeforeAnyStorePage) {
    std::vector<std::function<void()>> gates;
    // The replacement gate only stores the callback, so the test itself decides when, or whether,
    // the parent passes.
    AdLinkOpener::gateOverride = [&](std::function<void()> onPass) { gates.push_back(std::move(onPass)); };
    server.Set("/ad2/Texture/btn7.png", Png(240, 200), "image/png");
    Start("title", "ApplePay");
    AdView* page = OpenPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(Live<AdItem>().size(), 1u);  // "AppleList"
    // One tap, one gate: the posters tapped at the same moment ask for none.
    Click(Live<AdItem>().front()->gameObject());
    ASSERT_FALSE(Live<AdPoster>().empty());
    for (AdPoster* p : Live<AdPoster>()) Click(p->gameObject());
    EXPECT_TRUE(Urls().empty());
    ASSERT_EQ(gates.size(), 1u);
    gates.front()();  // the parent passes
    // The web link is not opened as it stands: AppleStoreId takes 777 out of ".../app/id777?mt=8",
    // and the App Store scheme is put around that number.
    EXPECT_EQ(Urls(), (std::vector<std::string>{"itms-apps://itunes.apple.com/app/id777"}));

    // The game's own gate comes up over the page, nothing opens until it is passed, and while it
    // is up further taps bring no second gate.
    AdLinkOpener::gateOverride = nullptr;
    // 40 frames outlast the pause after the previous tap, so this one is accepted. The next 40 do
    // the same for the tap after it, which is therefore refused because the gate is up and not
    // because it came too early.
    Frames(40);
    Click(Live<AdItem>().front()->gameObject());
    Frames(40);
    Click(Live<AdItem>().front()->gameObject());
    Frames(2);
    EXPECT_EQ(world().FindObjectsOfType<NumLockView>().size(), 1u);
    // The one link is still the one opened through the stored callback; the game's own gate has
    // let none through.
    EXPECT_EQ(Urls().size(), 1u);
}

// The ids fill only the fixed list; units are described for 7, 8 and 9 whatever is passed. Unit 8
// has the icon "u8" and the Google link ending in "top8".
nlohmann::json TopFeed(std::vector<int> ids) {
    nlohmann::json units = nlohmann::json::array();
    for (int id : {7, 8, 9}) {
        const std::string n = std::to_string(id);
        units.push_back({{"AppID", id}, {"iconName", "u" + n}, {"GoogleAdd", "https://play.example/top" + n},
                         {"AppleAdd", "https://apps.example/id" + n + "5"}});
    }
    return {{"MaxNum", 3}, {"_GeneralMode", true}, {"_GeneralAdType", 1}, {"_GeneralFixedAdList", ids},
            {"BGColor", {{"r", 255}, {"g", 200}, {"b", 0}, {"a", 255}}}, {"ADUnitMessages", units}};
}

TEST_F(PromoWidgets, TopPanelComesInForThreeUnitsAndShakesInSlotOrder) {
    // The list has four entries, but the own app drops out and leaves the three units that the
    // panel needs.
    server.Set(kTopFeed, TopFeed({kOwn, 7, 8, 9}).dump());
    Start("selectmap");
    auto* panel = world().FindObjectOfType<AiAdPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(StepUntil([&] { return panel->shown(); }));
    ASSERT_EQ(panel->_Icons.size(), 3u);
    ASSERT_TRUE(StepUntil([&] {
        for (auto& i : panel->_Icons)
            if (!i->ready()) return false;
        return true;
    }));
    // The feed gives colours from 0 to 255 and the texture holds them from 0 to 1, so 200 becomes
    // 200 / 255.
    EXPECT_EQ(panel->_BG->GetComponent<UITexture>()->color.g, 200 / 255.0f);

    // Shakes: slot 0 at 1.5 s, then every 0.6 s, then a 2 s pause (a cycle of 3.8 s).
    auto shakes = [&] {
        std::vector<int> s;
        for (auto& i : panel->_Icons) s.push_back(i->shakes());
        return s;
    };
    // The first shake is the zero point of the timeline below, so the 1.5 s before it is not
    // measured.
    ASSERT_TRUE(StepUntil([&] { return shakes()[0] == 1; }));
    // At 60 frames a second the shakes are due at frames 0, 36, 72 and, after the pause, 228. The
    // checks come at 30, 42, 78, 222 and 234, each six frames before or after a shake, so a shift
    // of a tenth of a second either way is noticed.
    const struct { int frames; std::vector<int> expected; } timeline[] = {
        {30, {1, 0, 0}}, {12, {1, 1, 0}}, {36, {1, 1, 1}}, {144, {1, 1, 1}}, {12, {2, 1, 1}}};
    int at = 0;
    for (const auto& step : timeline) {
        Frames(step.frames);
        at += step.frames;
        EXPECT_EQ(shakes(), step.expected) << at << " frames after the first shake";
    }

    Click(panel->_Icons[1]->gameObject());
    EXPECT_EQ(Urls(), (std::vector<std::string>{"https://play.example/top8"}));
}

TEST_F(PromoWidgets, TopPanelStaysHiddenUnlessExactlyThreeUnits) {
    auto two = TopFeed({7, 8});
    two["MaxNum"] = 2;
    auto four = TopFeed({7, 8, 9});  // app 8 has two entries: four units
    // This second entry for app 8 makes four units out of a list of three ids: units are counted,
    // not ids.
    four["ADUnitMessages"].push_back({{"AppID", 8}, {"iconName", "u8"}});
    for (const auto& feed : {two, four}) {
        server.Set(kTopFeed, feed.dump());
        // The server keeps its counts when a game ends, so the second round has to compare with
        // the count at its own start.
        const int before = server.Hits(kTopFeed);
        Start("selectmap");
        auto* panel = world().FindObjectOfType<AiAdPanel>();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(StepUntil([&] { return server.Hits(kTopFeed) > before; }));
        // A second of frames after the feed request gives the panel time to appear if it were
        // going to.
        Frames(60);
        EXPECT_FALSE(panel->shown()) << feed.dump();
        EXPECT_EQ(server.Hits("/adtop/Texture/u7.png"), 0);
        game.reset();
    }
    const int before = server.TotalHits();
    Start("selectmap", "GoogleFree", true);
    Frames(60);
    EXPECT_EQ(server.TotalHits(), before);
}

TEST_F(PromoWidgets, AnIconStillLoadingNeitherShakesNorOpens) {
    server.Set(kTopFeed, TopFeed({7, 8, 9}).dump());
    server.Set("/adtop/Texture/u8.png", "nope", "image/png");
    Start("selectmap");
    auto* panel = world().FindObjectOfType<AiAdPanel>();
    // One icon without a picture does not hold the panel back; the test goes on once that icon has
    // used up its four tries.
    ASSERT_TRUE(StepUntil([&] { return panel->shown() && panel->_Icons[1]->failures() == 4; }));
    game->Run(6);
    EXPECT_EQ(panel->_Icons[1]->shakes(), 0);
    EXPECT_GT(panel->_Icons[0]->shakes(), 0);
    Click(panel->_Icons[1]->gameObject());
    EXPECT_TRUE(Urls().empty());
}

// After each frame's updates: which promotion widgets are ready, and how often one of them was
// ready while still holding its placeholder.
class PlaceholderProbe final : public Component {
    SKY_COMPONENT(PlaceholderProbe)
public:
    // Pointers in a set count each widget once, however many frames it stays ready. They are used
    // only for identity.
    std::set<const Component*> ready;
    int stale = 0;
    void LateUpdate() override {
        // The three widget types are handled alike through their own ready() and _Empty, so each
        // needs both under these names.
        auto look = [&](const auto* widget) {
            if (!widget->ready()) return;
            ready.insert(widget);
            if (widget->_Empty) ++stale;
        };
        for (AdItem* w : world().FindObjectsOfType<AdItem>()) look(w);
        for (AdPoster* w : world().FindObjectsOfType<AdPoster>()) look(w);
        for (AiAdIcon* w : world().FindObjectsOfType<AiAdIcon>()) look(w);
    }
};

// The placeholder is destroyed at the end of the frame; the widget lets go of it at once, so
// nothing asking in that frame (the panel's shake, a scene dump) takes it for still there.
TEST_F(PromoWidgets, AWidgetWhosePictureIsInHoldsNoPlaceholderFromThatFrameOn) {
    server.Set(kTopFeed, TopFeed({7, 8, 9}).dump());
    for (auto [scene, widgets] : {std::pair{"title", 5u}, std::pair{"selectmap", 3u}}) {
        Start(scene);
        // The probe is placed before any wait for pictures, so it is there in the frame in which a
        // widget becomes ready, the only frame where a late release would show.
        auto* probe = world().CreateObject("probe")->AddComponent<PlaceholderProbe>();
        if (std::string(scene) == "title") {
            ASSERT_NE(OpenPage(), nullptr);  // three posters, two icons
        } else {
            auto* panel = world().FindObjectOfType<AiAdPanel>();
            ASSERT_TRUE(StepUntil([&] {
                for (auto& i : panel->_Icons)
                    if (!i->ready()) return false;
                return panel->shown();
            }));
            // A panel icon may have become ready in the last frame; two more frames let the probe
            // look at it again.
            Frames(2);
        }
        // The probe belongs to the world, so both checks must come before game.reset().
        EXPECT_EQ(probe->ready.size(), widgets) << scene;
        EXPECT_EQ(probe->stale, 0) << scene;
        game.reset();
    }
}

// The carousel alone, in a plain world.
TEST(PosterCarousel, SlidesRightEveryFiveSecondsAndWrapsTheLeavingPoster) {
    World world;
    GameObject* parent = world.CreateObject("posters");
    auto* move = parent->AddComponent<PosterMove>();
    // These are the places PosterPosition gives to the first three posters: the middle, then left,
    // then right.
    for (float x : {0.0f, -570.0f, 570.0f}) {
        GameObject* p = world.CreateObject("poster", parent);
        p->SetLocalPosition({x, -145, 0});
        move->_PosterLists.emplace_back(p);
    }
    // A multiset ignores the order of the list, and rounding removes the small errors that build
    // up while sliding.
    auto xs = [&] {
        std::multiset<float> s;
        for (auto& p : move->_PosterLists) s.insert(std::round(p->localPosition().x));
        return s;
    };
    // 310 frames are about 5.2 s, just past the five-second wait, so the slide must be under way.
    for (int i = 0; i < 60 * 5 + 10; ++i) world.Step(1.0f / 60.0f);
    EXPECT_TRUE(move->isMove);
    // Two seconds later, at about 7.2 s, the slide is over and the next one not yet due, so the
    // positions are at rest.
    for (int i = 0; i < 60 * 2; ++i) world.Step(1.0f / 60.0f);
    EXPECT_FALSE(move->isMove);
    // Each moved 532 right; the one now rightmost went back to the left end.
    // 0, -570, 570 each moved 532 right: 532, -38, 1102; the rightmost wraps to -38 - 532.
    EXPECT_EQ(xs(), (std::multiset<float>{-570, -38, 532}));

    // A drag of 20 pixels or less in one event does not slide.
    GameObject* poster = world.CreateObject("dragged", parent);
    auto* ad = poster->AddComponent<AdPoster>();
    ad->OnPosterDragged(poster, {20, 0});
    EXPECT_FALSE(move->isMove);
    // The distance counts without its sign, so 21 pixels to the left start a slide as well.
    ad->OnPosterDragged(poster, {-21, 0});
    EXPECT_TRUE(move->isMove);
}

// The page's background reaches the bottom of the screen at every shape (a 4:3 tablet's window
// is taller than the art).
TEST_F(PromoWidgets, PageBackgroundCoversTheScreenAtEveryShape) {
    for (auto [w, h] : {std::pair{2400, 1080}, std::pair{1024, 768}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The feed state is static and survives game.reset(), so each round has to clear it
        // itself.
        AdFeed::Reset();
        Start("title", "GoogleFree", false, w, h);
        AdView* page = OpenPage();
        ASSERT_NE(page, nullptr);
        test::TempDir dir;
        ASSERT_GT(test::Shoot(*game, dir, "page").width(), 0);
        // In these rectangles y is the top edge, counted downwards, and w the height, so y + w is
        // the bottom edge. One pixel is allowed at each end for rounding.
        Vec4 bg = test::ScreenRect(world(), page->_BG.Get());
        EXPECT_LE(bg.y, 1.0f);
        EXPECT_GE(bg.y + bg.w, float(h) - 1) << "the background stops above the bottom";
        game.reset();
    }
}

// On a wide phone the window is short: the first row of icons shows whole with its captions
// under the posters, and a strip of the second row shows that the grid scrolls.
TEST_F(PromoWidgets, FirstIconRowAndItsCaptionsShowAndTheNextRowPeeksInAtEveryShape) {
    auto feed = FixedFeed();
    feed["GoogleList"] = nlohmann::json::array();
    for (int id = 5; id <= 14; ++id) {
        // Items 5, 6 and 7 are already in FixedFeed; only the later ones are added, so that no app
        // is described twice.
        if (id > 7) feed["ADItemMessages"].push_back(Item(id));
        feed["GoogleList"].push_back(id);
    }
    for (auto& item : feed["ADItemMessages"]) {
        const std::string n = std::to_string(item["AppID"].get<int>());
        item["IconChineseName"] = "应用" + n;
        // The Chinese button name points at the same picture as the English one, so both languages
        // can use what SetUp put on the server.
        item["TitleButtonTexNameCn"] = "btn" + n;
    }
    server.Set(kPageFeed, feed.dump());
    for (auto [w, h] : {std::pair{2400, 1080}, std::pair{1024, 768}, std::pair{1280, 720}, std::pair{1584, 720}}) {
        for (const char* language : {"en", "zh"}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " " + language);
            AdFeed::Reset();
            lang = language;
            Start("title", "GoogleFree", false, w, h);
            AdView* page = OpenPage();
            ASSERT_NE(page, nullptr);
            test::TempDir dir;
            ASSERT_GT(test::Shoot(*game, dir, "page").width(), 0);
            const Vec4 bar = test::ScreenRect(world(), world().Find("Bar"));
            ASSERT_GT(bar.w, 0);
            // A rectangle shows when it lies fully between the top and bottom of the screen and
            // fully above or below the bar; a partial overlap with either counts as cut.
            const auto shows = [&](Vec4 r) { return r.y >= 0 && r.y + r.w <= float(h) && (r.y >= bar.y + bar.w || r.y + r.w <= bar.y); };
            int firstRow = 0, peeking = 0;
            for (AdItem* icon : Live<AdItem>()) {
                const Vec4 r = test::ScreenRect(world(), icon->gameObject());
                // The layout is 1024 units wide at every shape and its height follows: 1280x720
                // gives 1024 * 720 / 1280 = 576 units, 2400x1080 only 460.8. The poster scale and
                // the height of the first row depend on that, so the row is worked out anew for
                // each shape, with one unit of tolerance.
                if (icon->gameObject()->localPosition().y > AdView::FirstRowY(AdView::PosterScale(1024.0f * h / w)) - 1) {
                    ++firstRow;
                    EXPECT_TRUE(shows(r)) << "an icon of the first row is cut";
                    EXPECT_TRUE(shows(test::ScreenRect(world(), icon->_IconName->gameObject()))) << "a caption is cut";
                    for (AdPoster* poster : Live<AdPoster>()) {
                        const Vec4 p = test::ScreenRect(world(), poster->gameObject());
                        // Only the vertical extent is compared, because the posters slide sideways
                        // and may stand over any column.
                        EXPECT_TRUE(r.y >= p.y + p.w || r.y + r.w <= p.y) << "a poster covers an icon";
                    }
                } else {
                    // The icon is cut to the screen first; at least 10 pixels of its height must
                    // remain visible to count as peeking in.
                    const float top = std::max(r.y, 0.0f), bottom = std::min(r.y + r.w, float(h));
                    if (bottom - top >= 10) ++peeking;
                }
            }
            EXPECT_EQ(firstRow, AdView::kIconsPerRow);
            // Ten apps fill one row of six and leave four for the second row, and all four must be
            // partly visible.
            EXPECT_EQ(peeking, 4) << "nothing shows that the grid scrolls";
            game.reset();
        }
    }
}

}  // namespace
}  // namespace sky
