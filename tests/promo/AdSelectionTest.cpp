// Which apps the promotion button, page and top panel show for a feed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Random.h"
#include "promo/AdFeed.h"
#include "promo/AiAdFeed.h"

namespace sky {
namespace {

constexpr int kOwn = 1001;

// The two flags make an app a candidate for icons and for posters. The default link lets it pass
// as an icon on the Google channels; an empty one takes it out there without touching its place
// among the posters.
AdItemMessage Item(int id, bool icon, bool poster, const char* googleAdd = "g") {
    AdItemMessage item;
    item.AppID = id;
    item.RandomAd = icon;
    item.RandomAdPoster = poster;
    item.GoogleAdd = googleAdd;
    return item;
}

// Takes a copy, so the list under test keeps the order that other checks rely on.
std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

class PageSelection : public ::testing::Test {
protected:
    void SetUp() override {
        AdFeed::Reset();
        // A fixed seed makes the random draws the same on each run of a test, including the counts
        // checked below.
        Random::Seed(11);
    }
    void TearDown() override { AdFeed::Reset(); }
};

TEST_F(PageSelection, FixedModeButtonSkipsTheOwnAppAtTheFront) {
    // An own app at the front passes the button to the next entry, so {1001, 6, 7} gives 6. If
    // that entry is missing or is the own app again, the answer is 0, which means no button. An
    // own app further back does not matter while another stands first.
    const std::pair<std::vector<int>, int> cases[] = {
        {{5, 6}, 5}, {{kOwn, 6, 7}, 6}, {{kOwn}, 0}, {{}, 0}, {{kOwn, kOwn}, 0}, {{6, kOwn}, 6},
    };
    // A marker value, to be found unchanged after the loop.
    AdFeed::RandomPosterList = {9};
    for (const auto& [posters, button] : cases) {
        AdMessage m;
        m.PosterList = posters;
        EXPECT_EQ(AdFeed::Select(m, StoreChannel::GoogleFree, kOwn), button) << ::testing::PrintToString(posters);
    }
    EXPECT_EQ(AdFeed::RandomPosterList, std::vector({9}));  // fixed mode leaves the random choice alone
}

TEST_F(PageSelection, RandomModeWithThreePostersOrFewerChoosesNothing) {
    AdMessage m;
    m.Type = 1;
    m.GoogleMaxNum = 5;
    // All eight apps qualify as posters and icons, so PosterNum alone can be the reason for
    // choosing nothing.
    for (int id = 1; id <= 8; ++id) m.ADItemMessages.push_back(Item(id, true, true));
    for (int posterNum : {3, 0, -4}) {
        AdFeed::RandomPosterList = {7, 8};
        AdFeed::RandomList = {1};
        AdFeed::_MaxNum = 2;
        m.PosterNum = posterNum;
        EXPECT_EQ(AdFeed::Select(m, StoreChannel::GoogleFree, kOwn), 0);
        // The one static value that does change here: the count is stored before it is judged,
        // even a negative one.
        EXPECT_EQ(AdFeed::_PosterMaxNum, posterNum);
        EXPECT_EQ(AdFeed::RandomPosterList, std::vector({7, 8}));  // the earlier choice stays
        EXPECT_EQ(AdFeed::RandomList, std::vector({1}));
        EXPECT_EQ(AdFeed::_MaxNum, 2);
    }
}

TEST_F(PageSelection, RandomModePicksPostersAndIconsWithoutTheOwnApp) {
    AdMessage m;
    // The tests use 1 and 2 for the random mode, against 0 for the fixed one.
    m.Type = 2;
    m.PosterNum = 4;
    m.GoogleMaxNum = 3;
    m.AmazonMaxNum = 9;
    m.AppMaxNum = 1;
    // The own app is in twice with both flags set, to show that each copy is dropped. App 2 is for
    // icons alone, app 3 for posters alone, app 7 for neither, and app 4 has no Google link, which
    // bars it from the icons but not from the posters.
    m.ADItemMessages = {Item(kOwn, true, true), Item(1, true, true),       Item(2, true, false),
                        Item(3, false, true),   Item(4, true, true, ""),   Item(5, true, true),
                        Item(6, true, true),    Item(7, false, false),     Item(kOwn, true, true)};
    m.ADItemMessages[1].AmazonAdd = "amzn://1";
    m.ADItemMessages[1].AppleAdd = "https://apps.apple.com/app/id1";
    const std::vector<int> posterCandidates = {1, 3, 4, 5, 6};
    const std::vector<int> googleIcons = {1, 2, 5, 6};  // RandomAd and a Google link

    std::map<int, int> onButton;
    // The button shows the first poster drawn. Five candidates over 300 runs make about 60 turns
    // each, so the lower limit of 20 leaves room for chance and still catches a choice that leans
    // heavily one way.
    for (int run = 0; run < 300; ++run) {
        const int button = AdFeed::Select(m, StoreChannel::GoogleFree, kOwn);
        const auto& posters = AdFeed::RandomPosterList;
        ASSERT_EQ(posters.size(), 4u);
        ASSERT_EQ(std::set(posters.begin(), posters.end()).size(), 4u);
        for (int id : posters)
            ASSERT_TRUE(std::count(posterCandidates.begin(), posterCandidates.end(), id)) << id;
        EXPECT_EQ(button, posters.front());
        ++onButton[button];
        EXPECT_EQ(AdFeed::_MaxNum, 3);
        ASSERT_EQ(AdFeed::RandomList.size(), 3u);
        for (int id : AdFeed::RandomList) ASSERT_TRUE(std::count(googleIcons.begin(), googleIcons.end(), id)) << id;
    }
    EXPECT_EQ(onButton.size(), posterCandidates.size()) << "every candidate reaches the button sometimes";
    for (auto [id, count] : onButton) EXPECT_GT(count, 20) << id;

    // The icon candidates follow the channel's store link and count.
    AdFeed::Select(m, StoreChannel::AmazonPaid, kOwn);
    // App 1 is the one item with an Amazon link. The list therefore holds a single id although the
    // count asks for 9: the count is a ceiling, not a promise.
    EXPECT_EQ(AdFeed::RandomList, std::vector({1}));
    EXPECT_EQ(AdFeed::_MaxNum, 9);
    AdFeed::Select(m, StoreChannel::ApplePay, kOwn);
    EXPECT_EQ(AdFeed::RandomList, std::vector({1}));
    EXPECT_EQ(AdFeed::_MaxNum, 1);
    AdFeed::Select(m, StoreChannel::HuaWeiFree, kOwn);
    // The list is replaced even when nothing qualifies, so the icon from the ApplePay call does
    // not linger.
    EXPECT_TRUE(AdFeed::RandomList.empty());
}

TEST_F(PageSelection, RandomModeCountsFromTheFeedCannotHurt) {
    AdMessage m;
    m.Type = 1;
    // App 2 is not a poster candidate, which leaves five posters and six icons to draw from.
    for (int id = 1; id <= 6; ++id) m.ADItemMessages.push_back(Item(id, true, id != 2));
    struct Case {
        int posterNum, maxNum;
        std::size_t posters, icons;
    };
    // The counts come from outside and may be anything. Counts above the number of candidates are
    // cut down to it, and zero or less gives no icons.
    const Case cases[] = {
        {2147483647, 2147483647, 5, 6},  // more than there are: everything, shuffled, at once
        {100, -5, 5, 0},
        {4, 0, 4, 0},
    };
    for (const Case& c : cases) {
        m.PosterNum = c.posterNum;
        m.GoogleMaxNum = c.maxNum;
        const int button = AdFeed::Select(m, StoreChannel::GooglePaid, kOwn);
        EXPECT_EQ(AdFeed::RandomPosterList.size(), c.posters);
        EXPECT_EQ(AdFeed::RandomList.size(), c.icons);
        EXPECT_EQ(button, AdFeed::RandomPosterList.front());
        if (c.posters == 5) {
            EXPECT_EQ(Sorted(AdFeed::RandomPosterList), std::vector({1, 3, 4, 5, 6}));
        }
    }
    // No candidates at all: no button.
    for (auto& item : m.ADItemMessages) item.RandomAdPoster = false;
    m.PosterNum = 5;
    // An empty draw has no first element, so the answer must be 0 and the list must end up empty.
    EXPECT_EQ(AdFeed::Select(m, StoreChannel::GooglePaid, kOwn), 0);
    EXPECT_TRUE(AdFeed::RandomPosterList.empty());
}

TEST_F(PageSelection, PageContentsByModeWithoutTheOwnApp) {
    EXPECT_TRUE(AdFeed::PosterIds().empty());  // no feed read yet
    EXPECT_TRUE(AdFeed::ItemsFor({1, 2}, kOwn).empty());

    AdMessage m;
    m.PosterList = {kOwn, 3, 1};
    // App 2 comes first, then the own app, then 99, which has no item, then app 1, which has two.
    // ItemsFor follows the ids in this order and returns one item per matching entry, giving 2, 1,
    // 1.
    m.AmazonList = {2, kOwn, 99, 1};
    m.GoogleList = {4};
    m.ADItemMessages = {Item(1, false, false), Item(2, false, false), Item(kOwn, false, false),
                        Item(3, false, false), Item(1, false, false)};
    m.ADItemMessages[4].IconEnglishName = "second entry of app 1";
    AdFeed::Message = m;
    // The random lists are filled while the feed is still in fixed mode, and the checks below show
    // that they are ignored until Type changes.
    AdFeed::RandomPosterList = {2};
    AdFeed::RandomList = {3};
    EXPECT_EQ(AdFeed::PosterIds(), m.PosterList);
    EXPECT_EQ(AdFeed::IconIds(StoreChannel::AmazonFree), m.AmazonList);
    EXPECT_EQ(AdFeed::IconIds(StoreChannel::GoogleFree), m.GoogleList);

    auto ids = [](const std::vector<AdItemMessage>& items) {
        std::vector<int> out;
        for (auto& i : items) out.push_back(i.AppID);
        return out;
    };
    const auto icons = AdFeed::ItemsFor(AdFeed::IconIds(StoreChannel::AmazonFree), kOwn);
    EXPECT_EQ(ids(icons), std::vector({2, 1, 1}));  // the own app and unknown ids give nothing
    EXPECT_EQ(icons[2].IconEnglishName, "second entry of app 1");

    // With the type switched, the same calls read the random lists instead. The store channel no
    // longer matters here, because it was taken into account when the list was drawn.
    AdFeed::Message->Type = 1;
    EXPECT_EQ(AdFeed::PosterIds(), std::vector({2}));
    EXPECT_EQ(AdFeed::IconIds(StoreChannel::AmazonFree), std::vector({3}));

    // However the feed repeats itself, the page gets a bounded number of widgets.
    AdFeed::Message->ADItemMessages.assign(1000, Item(5, false, false));
    // 1000 ids, each matching 1000 items, would make a million widgets without the limit.
    EXPECT_EQ(AdFeed::ItemsFor(std::vector<int>(1000, 5), kOwn).size(), AdFeed::kMaxPageItems);
}

TEST_F(PageSelection, PictureUrlsByKindAndLanguage) {
    AdFeed::AdUrlRoot = "https://p.example/ad2/";
    AdItemMessage item;
    item.TitleButtonTexNameEn = "btn_en";
    item.TitleButtonTexNameCn = "btn_cn";
    item.IconAdTexName = "icon";
    item.BigAdTexName = "poster";
    EXPECT_EQ(AdFeed::ButtonPictureUrl(item, SystemLanguage::English), "https://p.example/ad2/Texture/btn_en.png");
    // Traditional Chinese gets the English button; plain and simplified Chinese get the Chinese
    // one.
    EXPECT_EQ(AdFeed::ButtonPictureUrl(item, SystemLanguage::ChineseTraditional),
              "https://p.example/ad2/Texture/btn_en.png");
    EXPECT_EQ(AdFeed::ButtonPictureUrl(item, SystemLanguage::Chinese), "https://p.example/ad2/Texture/btn_cn.png");
    EXPECT_EQ(AdFeed::ButtonPictureUrl(item, SystemLanguage::ChineseSimplified),
              "https://p.example/ad2/Texture/btn_cn.png");
    EXPECT_EQ(AdFeed::IconPictureUrl(item), "https://p.example/ad2/Texture/icon.png");
    // Posters are fetched as .jpg, while buttons and icons use .png.
    EXPECT_EQ(AdFeed::PosterPictureUrl(item), "https://p.example/ad2/Texture/poster.jpg");
    item.IconAdTexName.clear();
    // An empty name gives no URL at all, so a caller must check the result before using it.
    EXPECT_EQ(AdFeed::IconPictureUrl(item), std::nullopt);
}

// Fills the Google lists alone. The lists for other channels stay empty unless a test sets them.
AdUnitMessage Unit(int id, std::vector<int> googleFixed = {}, std::vector<int> googleSmart = {}) {
    AdUnitMessage u;
    u.AppID = id;
    u.iconName = "icon" + std::to_string(id);
    u.GoogleFixedAdList = std::move(googleFixed);
    u.GoogleSmartAdList = std::move(googleSmart);
    return u;
}

std::vector<int> UnitIds(const AiAdSelection& s) {
    std::vector<int> out;
    for (auto& u : s.UnitList) out.push_back(u.AppID);
    return out;
}

TEST(TopSelection, TheThreeAppsForEachModeAndList) {
    Random::Seed(5);
    // The entry of the running game carries the lists for the per-app mode. Its fixed list names
    // the game itself, its smart list does not.
    const std::vector<AdUnitMessage> units = {Unit(kOwn, {kOwn, 2, 3, 4}, {2, 3, 4}), Unit(2), Unit(3), Unit(4),
                                              Unit(5)};
    struct Case {
        const char* name;
        bool general;
        // Which of these counts depends on the mode: generalType in general mode, type in per-app
        // mode. In both, zero means the smart list, which is shuffled, and other values the fixed
        // list, which keeps its order.
        int generalType, type, maxNum;
        std::vector<int> generalFixed, generalSmart;
        bool shuffled;
        std::vector<int> appIds;  // sorted when shuffled
        bool shown;
    };
    // The panel needs exactly three units, collected from the first MaxNum ids. In the row with 99
    // these are 2, 99 and 3, so two units are found, and app 4 further back does not fill the gap.
    // In the row with a double id, MaxNum 4 collects four units. The per-app fixed row keeps the
    // own app, and its units are those of 1001, 2 and 3.
    const Case cases[] = {
        {"general fixed drops the own app", true, 1, 0, 3, {kOwn, 4, 2, 3}, {}, false, {4, 2, 3}, true},
        {"general smart drops and shuffles", true, 0, 1, 3, {}, {2, kOwn, 3, 5}, true, {2, 3, 5}, true},
        {"general type any non-zero is fixed", true, -7, 0, 3, {5, 4, 3}, {}, false, {5, 4, 3}, true},
        {"per-app fixed keeps what the entry lists", false, 0, 1, 3, {}, {}, false, {kOwn, 2, 3, 4}, true},
        {"per-app smart shuffles the entry's list", false, 0, 0, 3, {}, {}, true, {2, 3, 4}, true},
        {"too few ids", true, 1, 0, 3, {2, 3}, {}, false, {2, 3}, false},
        {"two units", true, 1, 0, 2, {2, 3}, {}, false, {2, 3}, false},
        {"an id without a unit leaves two", true, 1, 0, 3, {2, 99, 3, 4}, {}, false, {2, 99, 3, 4}, false},
        {"an id listed twice makes four", true, 1, 0, 4, {2, 3, 2, 4}, {}, false, {2, 3, 2, 4}, false},
        {"no apps needed", true, 1, 0, 0, {2, 3, 4}, {}, false, {2, 3, 4}, false},
        {"negative count", true, 1, 0, -3, {2, 3, 4}, {}, false, {2, 3, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiAdMessage m;
        m._GeneralMode = c.general;
        m._GeneralAdType = c.generalType;
        m.Type = c.type;
        m.MaxNum = c.maxNum;
        m._GeneralFixedAdList = c.generalFixed;
        m._GeneralSmartAdList = c.generalSmart;
        m.ADUnitMessages = units;
        const AiAdSelection s = AiAdFeed::Select(m, StoreChannel::GooglePaid, kOwn);
        EXPECT_EQ(s.MaxNum, c.maxNum);
        EXPECT_EQ(c.shuffled ? Sorted(s.appIds) : s.appIds, c.appIds);
        EXPECT_EQ(s.Shown(), c.shown);
        if (c.shown) {
            // The units follow the ids, in order.
            std::vector<int> first(s.appIds.begin(), s.appIds.begin() + 3);
            EXPECT_EQ(UnitIds(s), first);
        }
    }
}

TEST(TopSelection, PerAppModeUsesTheRunningGamesEntryAndTheChannelsLists) {
    AiAdMessage m;
    m.Type = 1;
    m.MaxNum = 3;
    AdUnitMessage own = Unit(kOwn, {2, 3, 4});
    // Differs from the Google list in order and content, so the result shows which channel's list
    // was read.
    own.AppleFixedAdList = {5, 4, 3};
    m.ADUnitMessages = {own, Unit(2), Unit(3), Unit(4), Unit(5)};
    EXPECT_EQ(AiAdFeed::Select(m, StoreChannel::ApplePay, kOwn).appIds, std::vector({5, 4, 3}));
    // The entry has no Amazon list, and the selection stays empty instead of borrowing another
    // channel's.
    EXPECT_TRUE(AiAdFeed::Select(m, StoreChannel::AmazonFree, kOwn).appIds.empty());
    EXPECT_FALSE(AiAdFeed::Select(m, StoreChannel::GoogleFree, 77).Shown());  // no entry for this game

    // Two entries with the game's id, or with one listed id: the panel stays hidden.
    m.ADUnitMessages.push_back(Unit(3));
    const AiAdSelection four = AiAdFeed::Select(m, StoreChannel::GoogleFree, kOwn);
    EXPECT_EQ(four.unitCount, 4u);
    // App 3 now has two units, and both are taken at its place in the order, so three ids give 2,
    // 3, 3, 4.
    EXPECT_EQ(UnitIds(four), std::vector({2, 3, 3, 4}));
    EXPECT_FALSE(four.Shown());
}

TEST(TopSelection, RepeatedUnitsAreCountedButNotAllKept) {
    AiAdMessage m;
    m._GeneralMode = true;
    m._GeneralAdType = 1;
    m._GeneralFixedAdList.assign(1000, 2);
    m.MaxNum = 1000;
    m.ADUnitMessages.assign(1000, Unit(2));
    const AiAdSelection s = AiAdFeed::Select(m, StoreChannel::GoogleFree, kOwn);
    // The count goes on to the full million while the list stops at kMaxUnits. The decision to
    // show rests on a true total, so a cut list cannot pass for a complete one.
    EXPECT_EQ(s.unitCount, 1000u * 1000u);
    EXPECT_EQ(s.UnitList.size(), AiAdSelection::kMaxUnits);
    EXPECT_FALSE(s.Shown());
}

}  // namespace
}  // namespace sky
