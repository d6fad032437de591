// Reading the promotion feeds: exact keys, defaults, unknown keys, and any value of the wrong
// type making the whole document unreadable.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestGame.h"
#include "engine/content/JsonRecordReader.h"
#include "promo/AdMessage.h"
#include "promo/AiAdMessage.h"

namespace sky {
namespace {

using nlohmann::json;

// Each number and text differs from its neighbours where it can, so a value mapped to the wrong
// field shows up. It also carries two unknown keys, one at the top and one inside an item, and an
// alpha above 255.
const char* kPageFeed = R"({
  "Type": 1, "BGColor": {"r": 10, "g": 20, "b": 30, "a": 300}, "PosterNum": 5,
  "AppMaxNum": 6, "GoogleMaxNum": 7, "AmazonMaxNum": 8, "HuaWeiMaxNum": 9, "OthersMaxNum": 10,
  "PosterList": [1, 2], "GoogleList": [3], "AppleList": [4], "AmazonList": [5], "HuaWeiList": [6],
  "OthersList": [7], "SomethingNew": {"deep": [1, {"x": "y"}]},
  "ADItemMessages": [{
    "AppID": 42, "SortID": 3, "RandomAd": true, "RandomAdPoster": true,
    "IconChineseName": "飞机", "IconEnglishName": "Plane",
    "AppleAdd": "https://apps.apple.com/app/id123", "GoogleAdd": "g", "AmazonAdd": "a",
    "HuaWeiAdd": "h", "OthersAdd": "o", "TitleButtonTexNameEn": "btn_en", "TitleButtonTexNameCn": "btn_cn",
    "BigAdTexName": "poster", "IconAdTexName": "icon", "BigAdTexHeightEn": 1, "BigAdTexHeightCn": 2,
    "IconAdTexHeightEn": 3, "IconAdTexHeightCn": 4, "appid": 99
  }]
})";

TEST(FeedReader, PageFeedMapsEveryKeyAndSkipsUnknownOnes) {
    std::string error;
    // Has to exist before the read, since the warnings are logged while the feed is being read.
    test::LogCapture logs;
    auto m = AdMessage::Read(kPageFeed, &error);
    ASSERT_TRUE(m) << error;
    // Skipped keys are warned about, as in every reader, with the feed and the place named.
    EXPECT_TRUE(logs.Contains("promo: AdConfig.json: unknown key \"SomethingNew\"; ignored"));
    EXPECT_TRUE(logs.Contains("promo: AdConfig.json: unknown key \"ADItemMessages\"[0].\"appid\"; ignored"));
    // An unknown key is skipped with everything below it: "SomethingNew" gives one warning and its
    // inner "deep" and "x" give none. With "appid" that makes two.
    EXPECT_EQ(logs.lines.size(), 2u);
    EXPECT_EQ(m->Type, 1);
    EXPECT_EQ(m->BGColor.r, 10);
    EXPECT_EQ(m->BGColor.b, 30);
    EXPECT_EQ(m->BGColor.a, 255);  // clamped into 0..255
    EXPECT_EQ(m->PosterNum, 5);
    EXPECT_EQ(std::vector({m->AppMaxNum, m->GoogleMaxNum, m->AmazonMaxNum, m->HuaWeiMaxNum, m->OthersMaxNum}),
              std::vector({6, 7, 8, 9, 10}));
    EXPECT_EQ(m->PosterList, std::vector({1, 2}));
    // The lookup goes by store and not by price: paid, free and pay channels of a store lead to
    // that store's list.
    EXPECT_EQ(m->FixedIconList(StoreChannel::GooglePaid), std::vector({3}));
    EXPECT_EQ(m->FixedIconList(StoreChannel::ApplePay), std::vector({4}));
    EXPECT_EQ(m->FixedIconList(StoreChannel::AmazonFree), std::vector({5}));
    EXPECT_EQ(m->FixedIconList(StoreChannel::HuaWeiPaid), std::vector({6}));
    // Apple's limit comes from "AppMaxNum", which is 6 here; the key has no store name in it as
    // the other limits do.
    EXPECT_EQ(m->RandomIconMax(StoreChannel::ApplePay), 6);
    EXPECT_EQ(m->RandomIconMax(StoreChannel::HuaWeiFree), 9);
    EXPECT_EQ(m->OthersList, std::vector({7}));
    ASSERT_EQ(m->ADItemMessages.size(), 1u);
    const AdItemMessage& item = m->ADItemMessages[0];
    EXPECT_EQ(item.AppID, 42);  // "appid" is another key: matching is exact, case included
    EXPECT_EQ(item.SortID, 3);
    EXPECT_TRUE(item.RandomAd);
    EXPECT_TRUE(item.RandomAdPoster);
    EXPECT_EQ(item.IconChineseName, "飞机");
    EXPECT_EQ(item.IconEnglishName, "Plane");
    EXPECT_EQ(item.AppleAdd, "https://apps.apple.com/app/id123");
    // The four links are the single letters g, a, h and o, so the joined text also shows that none
    // of them went to another store's field.
    EXPECT_EQ(item.GoogleAdd + item.AmazonAdd + item.HuaWeiAdd + item.OthersAdd, "gaho");
    EXPECT_EQ(item.TitleButtonTexNameEn, "btn_en");
    EXPECT_EQ(item.TitleButtonTexNameCn, "btn_cn");
    EXPECT_EQ(item.BigAdTexName, "poster");
    EXPECT_EQ(item.IconAdTexName, "icon");
    EXPECT_EQ(item.BigAdTexHeightEn + item.BigAdTexHeightCn + item.IconAdTexHeightEn + item.IconAdTexHeightCn, 10);
}

// The top feed has keys that begin with an underscore, and the members carry the same names,
// underscore included. The unit's lists are numbered 1 to 8 so that each can be told from the
// others.
TEST(FeedReader, TopFeedMapsUnderscoredKeysAndUnitLists) {
    std::string error;
    auto m = AiAdMessage::Read(R"({
      "Type": 2, "BGColor": {"r": 1, "g": 2, "b": 3, "a": 4}, "MaxNum": 3,
      "_GeneralMode": true, "_GeneralAdType": 1, "_GeneralFixedAdList": [1, 2, 3],
      "_GeneralSmartAdList": [4], "GeneralMode": false,
      "ADUnitMessages": [{"AppID": 7, "SortID": 1, "ChineseName": "c", "EnglishName": "e",
        "AppleAdd": "ap", "GoogleAdd": "go", "AmazonAdd": "am", "HuaWeiAdd": "hw", "iconName": "i7",
        "AppleSmartAdList": [1], "AppleFixedAdList": [2], "GoogleSmartAdList": [3],
        "GoogleFixedAdList": [4], "AmazonSmartAdList": [5], "AmazonFixedAdList": [6],
        "HuaWeiSmartAdList": [7], "HuaWeiFixedAdList": [8], "Icon": "never sent"}]
    })", &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->Type, 2);
    // The feed gives channels as whole numbers from 0 to 255 and ToColor divides them by 255, so 1
    // becomes 1 / 255.
    EXPECT_EQ(m->BGColor.ToColor(), Color(1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 4 / 255.0f));
    EXPECT_EQ(m->MaxNum, 3);
    // "GeneralMode" is false and comes later in the text, so a reader that ignored the underscore
    // would end with false here.
    EXPECT_TRUE(m->_GeneralMode);  // the key without the underscore is someone else's
    EXPECT_EQ(m->_GeneralAdType, 1);
    EXPECT_EQ(m->_GeneralFixedAdList, std::vector({1, 2, 3}));
    EXPECT_EQ(m->_GeneralSmartAdList, std::vector({4}));
    ASSERT_EQ(m->ADUnitMessages.size(), 1u);
    const AdUnitMessage& u = m->ADUnitMessages[0];
    EXPECT_EQ(u.AppID, 7);
    EXPECT_EQ(u.ChineseName + u.EnglishName + u.AppleAdd + u.GoogleAdd + u.AmazonAdd + u.HuaWeiAdd, "ceapgoamhw");
    EXPECT_EQ(u.iconName, "i7");
    // The order here must follow the numbers in the feed: lists[i] is expected to hold just i + 1,
    // so swapping a smart and a fixed list fails at that index.
    const std::vector<std::vector<int>> lists = {u.AppleSmartAdList, u.AppleFixedAdList, u.GoogleSmartAdList,
                                                 u.GoogleFixedAdList, u.AmazonSmartAdList, u.AmazonFixedAdList,
                                                 u.HuaWeiSmartAdList, u.HuaWeiFixedAdList};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(lists[i], std::vector({i + 1}));
}

// Null counts as absent for lists, records and strings. It isn't so for whole numbers: the test of
// wrong types below expects "Type": null to be refused.
TEST(FeedReader, MissingKeysAndNullsKeepTheDefaults) {
    auto page = AdMessage::Read(R"({"ADItemMessages": [{}], "PosterList": null, "BGColor": null})");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Type, 0);
    EXPECT_EQ(page->PosterNum, 0);
    EXPECT_TRUE(page->PosterList.empty());
    EXPECT_EQ(page->BGColor.a, 0);
    // An empty object is still an item: it adds one element whose fields hold their defaults.
    ASSERT_EQ(page->ADItemMessages.size(), 1u);
    EXPECT_EQ(page->ADItemMessages[0].AppID, 0);
    EXPECT_FALSE(page->ADItemMessages[0].RandomAdPoster);
    EXPECT_EQ(page->ADItemMessages[0].GoogleAdd, "");

    auto top = AiAdMessage::Read(R"({"ADUnitMessages": [{"iconName": null}]})");
    ASSERT_TRUE(top);
    EXPECT_FALSE(top->_GeneralMode);
    EXPECT_TRUE(top->_GeneralFixedAdList.empty());
    EXPECT_TRUE(top->_GeneralSmartAdList.empty());
    EXPECT_EQ(top->ADUnitMessages.at(0).iconName, "");
}

// One bad value anywhere rejects the whole document, so a caller never gets a half-filled record.
// The table pairs each text with a piece of the expected reason, which names the place by keys and
// indexes, as in "PosterList"[1].
TEST(FeedReader, AnyValueOfTheWrongTypeMakesTheDocumentUnreadable) {
    struct Case {
        const char* text;
        const char* error;  // part of the reason
    };
    // One "0" and 1024 times ",0" make 1025 elements, one more than the limit. The string must
    // outlive the table, because a Case keeps just the pointer from c_str().
    const std::string tooLong = "{\"PosterList\": [" + [] {
        std::string s = "0";
        for (int i = 0; i < 1024; ++i) s += ",0";
        return s;
    }() + "]}";
    // The range cases sit one step outside a 32-bit int on either side, 2147483648 and
    // -2147483649, and at the largest unsigned 64-bit value, which would turn into -1 if it were
    // simply cut down to an int.
    const Case cases[] = {
        {R"({"Type": "1"})", R"("Type": expected an integer, got a string)"},
        {R"({"Type": 1.0})", R"("Type": expected an integer, got a number with a fraction)"},
        {R"({"Type": true})", "expected an integer, got a boolean"},
        {R"({"Type": null})", "expected an integer, got null"},
        {R"({"PosterNum": 2147483648})", R"("PosterNum": value out of range)"},
        {R"({"PosterNum": -2147483649})", "value out of range"},
        {R"({"PosterNum": 18446744073709551615})", "value out of range"},
        {R"({"PosterList": [1, "2"]})", R"("PosterList"[1]: expected an integer, got a string)"},
        {R"({"PosterList": {"0": 1}})", "expected an array, got an object"},
        {R"({"PosterList": 5})", "expected an array, got an integer"},
        {R"({"BGColor": [1, 2, 3, 4]})", R"("BGColor": expected an object, got an array)"},
        {R"({"BGColor": {"r": 0.5}})", R"("BGColor"."r": expected an integer)"},
        {R"({"ADItemMessages": [{}, {"RandomAd": 1}]})", R"("ADItemMessages"[1]."RandomAd": expected a boolean)"},
        {R"({"ADItemMessages": [{"GoogleAdd": 5}]})", "expected a string, got an integer"},
        {R"({"ADItemMessages": [{"IconEnglishName": ["x"]}]})", "expected a string, got an array"},
        {R"({"ADItemMessages": [7]})", R"("ADItemMessages"[0]: expected an object, got an integer)"},
        {R"({"ADItemMessages": {"AppID": 1}})", "expected an array"},
        {tooLong.c_str(), "1025 elements, more than the 1024 allowed"},
        {R"([{"Type": 1}])", "the document: expected an object, got an array"},
        {R"("just text")", "expected an object"},
        {R"({"Type": 1, "PosterList": [1, 2)", "not valid JSON"},  // cut short
        {"", "not valid JSON"},
        {R"({"Type": 1} trailing)", "not valid JSON"},
        {"{\"IconEnglishName\": \"\xff\xfe\"}", "not valid JSON"},  // not UTF-8
        {R"({"Type": 1, /* note */ "PosterNum": 2})", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for each case, so a reason left from the case before can't satisfy the search.
        std::string error;
        EXPECT_FALSE(AdMessage::Read(c.text, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // The top feed's lists and flags are as strict.
    for (const char* text : {R"({"_GeneralMode": "true"})", R"({"_GeneralMode": 1})", R"({"MaxNum": "3"})",
                             R"({"_GeneralFixedAdList": [1.5]})", R"({"ADUnitMessages": [{"GoogleFixedAdList": [null]}]})",
                             R"({"ADUnitMessages": [{"AppID": "7"}]})"}) {
        // Null inside a list of numbers is refused too, although null in place of a whole list is
        // accepted.
        SCOPED_TRACE(text);
        EXPECT_FALSE(AiAdMessage::Read(text));
    }
}

// The reader is generic: any record with a field list, with the kinds outside data can carry.
enum class Mood { Calm, Windy, Stormy };

}  // namespace

// A specialization has to stand in the namespace of its template, so the unnamed namespace is
// closed above and opened again below. Mood can still be named here because its unnamed namespace
// is part of the same source file.
template <>
struct EnumNames<Mood> {
    // The position of a name is the value of its enumerator, so the order must match Mood:
    // "Stormy" is at index 2 and reads as Mood::Stormy.
    static constexpr const char* const names[] = {"Calm", "Windy", "Stormy"};
    // Bounds the numeric form as well: 1 reads as Windy, while 3 is refused. It must grow together
    // with the names.
    static constexpr int count = 3;
};

namespace {

// Covers what the feeds don't use: a float with a range, an enum, a list of lists, and a list of
// bool, whose elements can't be bound to a plain bool reference.
struct Weather {
    float strength = 0.5f;
    Mood mood = Mood::Calm;
    std::vector<std::vector<int>> grid;
    std::vector<bool> flags;
    void Fields(FieldVisitor& v) {
        // A value outside the hint is pulled to its nearest end and not refused, so 25 becomes 10.
        v.Field("strength", strength, {0, 10});
        v.Field("mood", mood);
        v.Field("grid", grid);
        v.Field("flags", flags);
    }
};
// Holds an engine Color directly, a kind the reader doesn't take from outside. The feeds avoid
// this by sending a record of four integers that ToColor converts.
struct WithAColour {
    Color tint;
    void Fields(FieldVisitor& v) { v.Field("tint", tint); }
};
// Contains itself through a list, so the depth of the text alone decides how far the reader
// recurses.
struct Nest {
    std::vector<Nest> inner;
    void Fields(FieldVisitor& v) { v.Field("inner", inner); }
};

TEST(FeedReader, GenericRecordsReadFloatsEnumsAndNestedLists) {
    auto w = JsonRecordReader::Parse<Weather>(R"({"strength": 25, "mood": "Stormy",
        "grid": [[1, 2], [], [3]], "flags": [true, false, true]})");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->strength, 10.0f);  // clamped by the hint
    EXPECT_EQ(w->mood, Mood::Stormy);
    EXPECT_EQ(w->grid, (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));
    EXPECT_EQ(w->flags, (std::vector<bool>{true, false, true}));
    // An enum may also come as its number, and then it must be one that has a name.
    EXPECT_EQ(JsonRecordReader::Parse<Weather>(R"({"mood": 1})")->mood, Mood::Windy);

    std::string error;
    // Names match exactly, case included, so "stormy" isn't "Stormy".
    EXPECT_FALSE(JsonRecordReader::Parse<Weather>(R"({"mood": "stormy"})", &error));
    EXPECT_NE(error.find("not one of the allowed"), std::string::npos);
    EXPECT_EQ(error.find("stormy"), std::string::npos) << "outside text stays out of the log";
    EXPECT_FALSE(JsonRecordReader::Parse<Weather>(R"({"mood": 3})"));
    EXPECT_FALSE(JsonRecordReader::Parse<Weather>(R"({"grid": [[1], [2, "x"]]})", &error));
    // The path has one index per list level: second row, second element, both counted from 0.
    EXPECT_NE(error.find(R"("grid"[1][1]: expected an integer)"), std::string::npos) << error;
    EXPECT_FALSE(JsonRecordReader::Parse<Weather>(R"({"strength": "strong"})"));

    // A colour has no meaning in outside data: the record cannot be read at all.
    EXPECT_FALSE(JsonRecordReader::Parse<WithAColour>(R"({})", &error));
    // The text was an empty object, so the refusal comes from the field's kind and doesn't wait
    // for a "tint" key to appear.
    EXPECT_NE(error.find("cannot be read from outside data"), std::string::npos) << error;

    // Records nested in themselves stop at the depth limit.
    std::string deep = "{}";
    // Each pass wraps the text in one more record, so 20 passes leave 21 records, one inside the
    // other.
    for (int i = 0; i < 20; ++i) deep = R"({"inner": [)" + deep + "]}";
    EXPECT_FALSE(JsonRecordReader::Parse<Nest>(deep, &error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
    // The same text can be read once the caller passes its own limits, so the refusal above came
    // from the default limit and not from the shape of the record.
    EXPECT_TRUE(JsonRecordReader::Parse<Nest>(deep, nullptr, {4096, 32}));
}

// FromJson takes a document that is already parsed and applies the same field mapping, so a caller
// holding json needn't turn it back into text.
TEST(FeedReader, ReadsFromAParsedDocumentToo) {
    const json doc = json::parse(kPageFeed);
    auto m = JsonRecordReader::FromJson<AdMessage>(doc);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->ADItemMessages.at(0).AppID, 42);
}

}  // namespace
}  // namespace sky
