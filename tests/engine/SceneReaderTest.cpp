// Reading scenes and templates: every kind of field the field visitor has, under the readers'
// one policy (missing key -> default quietly; wrong type, out of range or unknown key -> a
// warning naming the file, object and field, then the default), and documents whose object keys
// have the wrong type load instead of throwing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonReport.h"
#include "engine/core/ResourceStore.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

namespace sky {

// Checks how JSON documents become world objects, by loading small documents built in memory and
// comparing the resulting fields and log lines with tables of cases. A probe component lists a
// field of each kind; LoadProbe puts a case's extra keys into its scene entry, makes that scene
// the world's source and hands back the component the loader built. A log capture has to be alive
// before the load starts, because the warnings are half of what a case checks. Further tests move
// the wrong keys up to the object, to the document itself and to a title scene read from disk, and
// the last one drives the report class directly.
enum class ProbeMood { Calm, Windy, Stormy };

// The position in names is the enumerator's value, so the list must keep the order of ProbeMood:
// the number 0 reads as Calm and "Stormy" as 2. Matching is by exact spelling, as the case with
// "stormy" shows.
template <>
struct EnumNames<ProbeMood> {
    static constexpr const char* const names[] = {"Calm", "Windy", "Stormy"};
    // Must equal the length of names. It gives the accepted range: 3 names allow 0 to 2, so the
    // case with 3 is the first number past the end and -1 the first one below.
    static constexpr int count = 3;
};

namespace {

using nlohmann::json;

// A nested value with its own Fields, without being a component. Its problems are reported with
// the outer key in front, as in "record.count", so a reader of the log can find the nesting level.
struct ProbeRecord {
    int count = 1;
    std::string label = "inner";
    void Fields(FieldVisitor& v) {
        v.Field("count", count);
        v.Field("label", label);
    }
};

// One field of every kind, each with a default unlike anything a case writes by accident.
class ReaderProbe : public Component {
    SKY_COMPONENT(ReaderProbe)
public:
    bool flag = true;
    int number = 5;
    // Starts like number but has limits, which separates two kinds of out of range. Here 11 fits
    // an int and is clamped to 10. For number, 1e12 is whole yet above the largest 32-bit int,
    // 2147483647, so there is nothing sensible to clamp to and the default 5 stays.
    int limited = 5;
    float speed = 1.5f;
    float ranged = 0.5f;
    std::string text = "hi";
    Vec2 size{1, 2};
    Vec3 offset{1, 2, 3};
    Color tint{0.1f, 0.2f, 0.3f, 0.4f};
    Ref<GameObject> target;
    TemplateRef effect{"Prefabs/Effects/spark"};
    Ref<ReaderProbe> peer;
    // Not empty on purpose: after a wrong type the list must still be {7}, which an empty default
    // could not tell apart from a list that was cleared.
    std::vector<int> list{7};
    ProbeRecord record;
    ProbeMood mood = ProbeMood::Windy;

    // The strings here are the keys a document must use and the names the warnings print. A key
    // that is not visited here counts as unknown, so a new member needs a line of its own before a
    // case can set it. The pairs in braces are inclusive limits, and only limited and ranged have
    // them.
    void Fields(FieldVisitor& v) override {
        v.Field("flag", flag);
        v.Field("number", number);
        v.Field("limited", limited, {0, 10});
        v.Field("speed", speed);
        v.Field("ranged", ranged, {0, 1});
        v.Field("text", text);
        v.Field("size", size);
        v.Field("offset", offset);
        v.Field("tint", tint);
        v.Field("target", target);
        v.Field("effect", effect);
        v.Field("peer", peer);
        v.Field("list", list);
        v.Field("record", record);
        v.Field("mood", mood);
    }
};
// Needed for the scenes below, which ask for this component by the text "ReaderProbe" and not by
// its C++ type.
SKY_REGISTER_COMPONENT(ReaderProbe);

// Builds scene "probe": object 1 "Probe" with a ReaderProbe whose entry gets `extra`, object 2
// "Plain" with none.
ReaderProbe* LoadProbe(World& world, const json& extra) {
    json entry = {{"component", "ReaderProbe"}};
    // Written after the kind, so an extra key with the same name would replace it; a case that
    // passes "component" would change which component is built.
    for (auto& [k, v] : extra.items()) entry[k] = v;
    // Object 2 stands after object 1 although the probe on object 1 may refer to it. The good
    // values case with target 2 therefore also covers a reference to an object that comes later in
    // the document. json::array spells out the lists, since bare braces leave the library to
    // choose between a list and an object.
    json scene = {{"name", "probe"},
                  {"objects", json::array({{{"id", 1}, {"name", "Probe"}, {"components", json::array({entry})}},
                                           {{"id", 2}, {"name", "Plain"}}})}};
    // The lambda holds its own copy of the scene, so the source does not depend on this function's
    // local once it returns. It ignores the name asked for and builds a new document on each call.
    world.SetSceneSource([scene](std::string_view) { return std::make_shared<json>(scene); });
    // A failed load and a missing probe both come back as nullptr, which the caller must test
    // before it runs a check.
    if (!world.LoadSceneNow("probe")) return nullptr;
    GameObject* o = world.Find("Probe");
    return o ? o->GetComponent<ReaderProbe>() : nullptr;
}

TEST(SceneReaderTest, EveryFieldKindFollowsThePolicy) {
    struct Case {
        const char* name;
        json entry;            // keys added to the component's entry
        const char* warning;   // part of the one expected warning; nullptr: no warning at all
        // Runs only after the log has been checked. Some of these lambdas capture fresh by
        // reference, so fresh has to be declared before the table and outlive it.
        std::function<void(const ReaderProbe&)> check;
    };
    // Never placed in a world; it only supplies the defaults, so cases that compare with it keep
    // working when a default in the class changes. Cases with a literal such as 5 or "hi" have to
    // be changed by hand.
    const ReaderProbe fresh;
    // The json library turns a braced list into an object when each element is a pair that starts
    // with a text, and into an array otherwise. So {{"count", 4}} is an object and {1, 2} a list.
    // A bad element spoils only itself: {1, "2", 3} reads as {1, 0, 3}, with a warning for
    // list[1], and does not bring back the default {7}.
    const Case cases[] = {
        // Missing keys keep every default without a word.
        {"missing", json::object(), nullptr,
         [&](const ReaderProbe& p) {
             EXPECT_EQ(p.flag, fresh.flag);
             EXPECT_EQ(p.number, fresh.number);
             EXPECT_EQ(p.speed, fresh.speed);
             EXPECT_EQ(p.text, fresh.text);
             EXPECT_EQ(p.size, fresh.size);
             EXPECT_EQ(p.offset, fresh.offset);
             EXPECT_EQ(p.tint, fresh.tint);
             EXPECT_EQ(p.effect, fresh.effect);
             EXPECT_EQ(p.list, fresh.list);
             EXPECT_EQ(p.record.count, 1);
             EXPECT_EQ(p.mood, ProbeMood::Windy);
         }},
        // Good values of every kind.
        {"good values",
         {{"flag", false}, {"number", 12}, {"limited", 3}, {"speed", 2.25}, {"ranged", 0.75}, {"text", "yo"},
          {"size", {3, 4}}, {"offset", {5, 6, 7}}, {"tint", "#ff000080"}, {"target", 2},
          {"effect", "Prefabs/Effects/smoke"}, {"peer", 1}, {"list", {1, 2, 3}},
          {"record", {{"count", 4}, {"label", "deep"}}}, {"mood", "Stormy"}},
         nullptr,
         [](const ReaderProbe& p) {
             EXPECT_FALSE(p.flag);
             EXPECT_EQ(p.number, 12);
             EXPECT_EQ(p.limited, 3);
             EXPECT_FLOAT_EQ(p.speed, 2.25f);
             EXPECT_FLOAT_EQ(p.ranged, 0.75f);
             EXPECT_EQ(p.text, "yo");
             EXPECT_EQ(p.size, Vec2(3, 4));
             EXPECT_EQ(p.offset, Vec3(5, 6, 7));
             EXPECT_FLOAT_EQ(p.tint.r, 1.0f);
             // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502, hence
             // the tolerance around one half.
             EXPECT_NEAR(p.tint.a, 0.5f, 0.01f);
             // Must be fatal, as the next check follows the reference. It leaves only this lambda,
             // and the loop goes on with the next case.
             ASSERT_TRUE(p.target);
             EXPECT_EQ(p.target->name(), "Plain");
             EXPECT_EQ(p.effect.path, "Prefabs/Effects/smoke");
             // Id 1 is the probe's own object, so the reference has to resolve to the very
             // component that holds it.
             EXPECT_EQ(p.peer.Get(), &p);
             EXPECT_EQ(p.list, (std::vector<int>{1, 2, 3}));
             EXPECT_EQ(p.record.count, 4);
             EXPECT_EQ(p.record.label, "deep");
             EXPECT_EQ(p.mood, ProbeMood::Stormy);
         }},
        {"enum by number", {{"mood", 0}}, nullptr, [](const ReaderProbe& p) { EXPECT_EQ(p.mood, ProbeMood::Calm); }},
        {"null text keeps the default", {{"text", nullptr}}, nullptr, [](const ReaderProbe& p) { EXPECT_EQ(p.text, "hi"); }},
        // Wrong types: a warning naming the field, then the default.
        {"bool from a number", {{"flag", 0}}, "field \"flag\": expected true or false, got a whole number",
         [](const ReaderProbe& p) { EXPECT_TRUE(p.flag); }},
        {"int from a text", {{"number", "12"}}, "field \"number\": expected a whole number, got a text",
         [](const ReaderProbe& p) { EXPECT_EQ(p.number, 5); }},
        {"int from a fraction", {{"number", 2.5}}, "field \"number\": expected a whole number",
         [](const ReaderProbe& p) { EXPECT_EQ(p.number, 5); }},
        {"int from true", {{"number", true}}, "expected a whole number, got true or false",
         [](const ReaderProbe& p) { EXPECT_EQ(p.number, 5); }},
        {"float from a text", {{"speed", "fast"}}, "field \"speed\": expected a number, got a text",
         [](const ReaderProbe& p) { EXPECT_EQ(p.speed, 1.5f); }},
        {"text from a number", {{"text", 3}}, "field \"text\": expected a text",
         [](const ReaderProbe& p) { EXPECT_EQ(p.text, "hi"); }},
        {"vec2 too short", {{"size", {1}}}, "field \"size\": expected [x, y]",
         [](const ReaderProbe& p) { EXPECT_EQ(p.size, Vec2(1, 2)); }},
        {"vec3 of texts", {{"offset", {"a", "b", "c"}}}, "field \"offset\": expected [x, y, z]",
         [](const ReaderProbe& p) { EXPECT_EQ(p.offset, Vec3(1, 2, 3)); }},
        {"colour not hex", {{"tint", "#12345z"}}, "field \"tint\": not a colour",
         [&](const ReaderProbe& p) { EXPECT_EQ(p.tint, fresh.tint); }},
        {"colour of five", {{"tint", {1, 1, 1, 1, 1}}}, "field \"tint\": expected a colour",
         [&](const ReaderProbe& p) { EXPECT_EQ(p.tint, fresh.tint); }},
        {"object ref from a text", {{"target", "Plain"}}, "field \"target\": expected an object id",
         [](const ReaderProbe& p) { EXPECT_FALSE(p.target); }},
        {"object ref to an unknown id", {{"target", 99}}, "field \"target\": refers to unknown object id 99",
         [](const ReaderProbe& p) { EXPECT_FALSE(p.target); }},
        {"template ref from a list", {{"effect", json::array()}}, "field \"effect\": expected a template path",
         [](const ReaderProbe& p) { EXPECT_EQ(p.effect.path, "Prefabs/Effects/spark"); }},
        {"component ref to an object without one", {{"peer", 2}}, "field \"peer\": refers to object \"Plain\"",
         [](const ReaderProbe& p) { EXPECT_FALSE(p.peer); }},
        {"list from a number", {{"list", 3}}, "field \"list\": expected a list",
         [](const ReaderProbe& p) { EXPECT_EQ(p.list, std::vector<int>{7}); }},
        {"list element of the wrong type", {{"list", {1, "2", 3}}}, "field \"list[1]\": expected a whole number",
         [](const ReaderProbe& p) { EXPECT_EQ(p.list, (std::vector<int>{1, 0, 3})); }},
        {"record from a list", {{"record", {1, 2}}}, "field \"record\": expected an object",
         [](const ReaderProbe& p) { EXPECT_EQ(p.record.count, 1); }},
        {"record field of the wrong type", {{"record", {{"count", "many"}}}}, "field \"record.count\": expected a whole number",
         [](const ReaderProbe& p) { EXPECT_EQ(p.record.count, 1); }},
        {"enum from true", {{"mood", true}}, "field \"mood\": expected a value's name or number",
         [](const ReaderProbe& p) { EXPECT_EQ(p.mood, ProbeMood::Windy); }},
        // Out of range: enums keep the default, limited numbers are clamped, both with a warning.
        {"enum number out of range", {{"mood", 3}}, "field \"mood\": out of range (0 to 2)",
         [](const ReaderProbe& p) { EXPECT_EQ(p.mood, ProbeMood::Windy); }},
        {"enum number below range", {{"mood", -1}}, "field \"mood\": out of range",
         [](const ReaderProbe& p) { EXPECT_EQ(p.mood, ProbeMood::Windy); }},
        {"enum name unknown", {{"mood", "stormy"}}, "field \"mood\": \"stormy\" is not a value of the enumeration",
         [](const ReaderProbe& p) { EXPECT_EQ(p.mood, ProbeMood::Windy); }},
        {"int above its limits", {{"limited", 11}}, "field \"limited\": out of range (0 to 10); clamped to 10",
         [](const ReaderProbe& p) { EXPECT_EQ(p.limited, 10); }},
        {"int too large for an int", {{"number", 1e12}}, "field \"number\": out of range",
         [](const ReaderProbe& p) { EXPECT_EQ(p.number, 5); }},
        {"float below its limits", {{"ranged", -2}}, "field \"ranged\": out of range (0 to 1); clamped to 0",
         [](const ReaderProbe& p) { EXPECT_EQ(p.ranged, 0.0f); }},
        {"float too large for a float", {{"speed", 1e300}}, "field \"speed\": out of range",
         [](const ReaderProbe& p) { EXPECT_EQ(p.speed, 1.5f); }},
        // Unknown keys, at the component and inside a record; "type" is a field like any other.
        {"misspelt key", {{"numbr", 3}}, "\"Probe\"/ReaderProbe: field \"numbr\": unknown key; ignored",
         [](const ReaderProbe& p) { EXPECT_EQ(p.number, 5); }},
        {"leftover type", {{"type", "ReaderProbe"}}, "field \"type\": unknown key", [](const ReaderProbe&) {}},
        {"unknown key in a record", {{"record", {{"cnt", 2}}}}, "field \"record.cnt\": unknown key",
         [](const ReaderProbe& p) { EXPECT_EQ(p.record.count, 1); }},
        {"enabled of the wrong type", {{"enabled", "no"}}, "field \"enabled\": expected true or false",
         [](const ReaderProbe& p) { EXPECT_TRUE(p.enabled()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so no object or reference of an earlier case can be found by
        // this one's load.
        World world;
        test::LogCapture logs;
        ReaderProbe* probe = LoadProbe(world, c.entry);
        ASSERT_NE(probe, nullptr);
        if (c.warning) {
            // Exactly one line, not at least one: reporting the same problem twice, or complaining
            // about a neighbouring key as well, fails the case.
            ASSERT_EQ(logs.lines.size(), 1u) << logs.lines.at(0).second;
            EXPECT_EQ(logs.lines[0].first, LogLevel::Warning);
            EXPECT_NE(logs.lines[0].second.find(c.warning), std::string::npos) << logs.lines[0].second;
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the line begins with the file's name.
            EXPECT_EQ(logs.lines[0].second.rfind("scenes/probe.json: ", 0), 0u) << logs.lines[0].second;
        } else {
            // The message is evaluated only when the check fails, and then there is a first line
            // to show.
            EXPECT_TRUE(logs.lines.empty()) << logs.lines.at(0).second;
        }
        c.check(*probe);
    }
}

// Object keys of the wrong type used to throw out of the loader (an abort at start, or when a
// scene loads mid-game). Now each is a warning and the object is built with the default.
TEST(SceneReaderTest, ObjectKeysOfTheWrongTypeWarnAndLoad) {
    struct Case {
        json object;
        const char* warning;
        // Takes the world and not a probe, because most of these objects carry no component and
        // each case looks up its own object by name.
        std::function<void(World&)> check;
    };
    // A name of the wrong type leaves the object with the name "GameObject", which is how that
    // case finds it. Entries that cannot be built, such as a component of kind 7 or a child that
    // is a number, are left out, while the object around them still loads.
    const Case cases[] = {
        {{{"name", 5}}, "field \"name\": expected a text, got a whole number",
         [](World& w) { EXPECT_NE(w.Find("GameObject"), nullptr); }},
        {{{"name", "A"}, {"active", "yes"}}, "object \"A\": field \"active\": expected true or false",
         [](World& w) { EXPECT_TRUE(w.Find("A")->activeSelf()); }},
        {{{"name", "A"}, {"layer", "ui"}}, "field \"layer\": expected a whole number",
         [](World& w) { EXPECT_EQ(w.Find("A")->layer(), 0); }},
        {{{"name", "A"}, {"position", {1, "2"}}}, "field \"position\": expected [x, y, z] of numbers",
         [](World& w) { EXPECT_EQ(w.Find("A")->localPosition(), Vec3(0)); }},
        {{{"name", "A"}, {"components", {{{"component", 7}}}}}, "field \"component\": expected a component kind, got a whole number; skipped",
         [](World& w) { EXPECT_TRUE(w.Find("A")->components().empty()); }},
        {{{"name", "A"}, {"components", {{{"component", "ReaderProbe"}, {"enabled", 0}}}}},
         "\"A\"/ReaderProbe: field \"enabled\": expected true or false",
         [](World& w) { EXPECT_TRUE(w.Find("A")->GetComponent<ReaderProbe>()->enabled()); }},
        {{{"name", "A"}, {"components", {{{"sprite", "x"}}}}}, "a component entry names no kind",
         [](World& w) { EXPECT_TRUE(w.Find("A")->components().empty()); }},
        {{{"name", "A"}, {"components", "ReaderProbe"}}, "field \"components\": expected a list",
         [](World& w) { EXPECT_NE(w.Find("A"), nullptr); }},
        {{{"name", "A"}, {"children", {1, 2}}}, "an object entry is a whole number",
         [](World& w) { EXPECT_EQ(w.Find("A")->childCount(), 0); }},
        {{{"name", "A"}, {"colour", "red"}}, "object \"A\": field \"colour\": unknown key",
         [](World& w) { EXPECT_NE(w.Find("A"), nullptr); }},
        {{{"name", "A"}, {"id", "one"}}, "field \"id\": expected a whole number",
         [](World& w) { EXPECT_NE(w.Find("A"), nullptr); }},
        {{{"template", 3}}, "field \"template\": expected a template path", [](World&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object.dump());
        World world;
        const json scene = {{"name", "keys"}, {"objects", json::array({c.object})}};
        world.SetSceneSource([scene](std::string_view) { return std::make_shared<json>(scene); });
        test::LogCapture logs;
        ASSERT_TRUE(world.LoadSceneNow("keys"));
        // Fatal because the next line reads the first log line for its message.
        ASSERT_FALSE(logs.lines.empty());
        // Looks for the warning among the lines without counting them, so unlike the test above
        // this one accepts further warnings for the same object.
        EXPECT_TRUE(logs.Contains(c.warning)) << logs.lines[0].second;
        EXPECT_TRUE(logs.Contains("scenes/keys.json: "));
        c.check(world);

        // The same object as a template instantiated mid-game.
        test::LogCapture again;
        // Goes into the world that already holds the loaded copy. The last argument is the name
        // the warnings must start with, so a problem in a template is traced to the template's
        // file and not to the scene.
        SceneLoader::Instantiate(world, c.object, nullptr, "Prefabs/test.json");
        EXPECT_TRUE(again.Contains("Prefabs/test.json: ")) << (again.lines.empty() ? "" : again.lines[0].second);
    }
    // A scene document that is no object at all, or whose object list is not a list.
    for (const json& doc : {json::array(), json{{"name", "x"}, {"objects", 3}}}) {
        World world;
        world.SetSceneSource([doc](std::string_view) { return std::make_shared<json>(doc); });
        test::LogCapture logs;
        // Even these documents count as loaded: the call returns true and the problem shows only
        // in the log.
        EXPECT_TRUE(world.LoadSceneNow("odd"));
        EXPECT_TRUE(logs.Contains("scenes/odd.json: ")) << doc.dump();
    }
}

// The same through the game: the logo screen moves on to a title whose objects have keys of the
// wrong type; the title still loads and the log names the file and the keys.
TEST(SceneReaderTest, ASceneWithWronglyTypedKeysLoadsMidGame) {
    test::TestContent content;
    json title = json::parse(*ReadFile(content.path() / "scenes" / "title.json"));
    // The edits go by position in the test content's title scene. The second object loses its
    // name, the third is the one called "Sun", and the first has its first component's kind turned
    // into a list. Reordering that scene breaks the expectations below.
    title["objects"][1]["name"] = 7;
    title["objects"][2]["active"] = "yes";
    title["objects"][0]["components"][0]["component"] = json::array({"Camera"});
    // Has to happen before the game reaches the title, since the loader reads what is on disk by
    // then.
    content.Write("scenes/title.json", title);
    Options o;
    o.scene = "logo";
    o.offline = true;
    test::TestGame game(content.path(), o);
    test::LogCapture logs;
    ASSERT_TRUE(game.host->Boot());
    game.Run(9);
    EXPECT_EQ(game.world().activeScene().name, "title");
    // With no usable name the warning can say only "an object", while the next one can name "Sun".
    EXPECT_TRUE(logs.Contains("scenes/title.json: an object: field \"name\": expected a text, got a whole number"));
    EXPECT_TRUE(logs.Contains("scenes/title.json: object \"Sun\": field \"active\": expected true or false"));
    EXPECT_TRUE(logs.Contains("field \"component\": expected a component kind, got a list; skipped"));
}

TEST(SceneReaderTest, OutsideTextInLogLinesIsQuotedAndCut) {
    // A line break (0x0a) and a quote (0x22) are written as hex escapes, so a name taken from a
    // document can neither start a new log line nor seem to end its own quotes.
    EXPECT_EQ(JsonReport::Quote("a\nb\"c"), "\"a\\x0ab\\x22c\"");
    const std::string longName(100, 'x');
    // 100 letters are cut to 60 bytes, with 2 for the quotes and 3 for the mark of the cut: 65 in
    // all.
    EXPECT_EQ(JsonReport::Quote(longName).size(), 60u + 2u + 3u);
    // A cut never splits a character.
    std::string chinese;
    // This character takes 3 bytes in UTF-8, so 30 of them make 90 bytes and must be cut.
    for (int i = 0; i < 30; ++i) chinese += "飞";
    const std::string cut = JsonReport::Quote(chinese);
    // dump throws on invalid UTF-8, which half a character would be. The check after it takes off
    // the 5 bytes of quotes and mark and expects whole groups of 3.
    EXPECT_NO_THROW((void)nlohmann::json(cut).dump());
    EXPECT_EQ((cut.size() - 5) % 3, 0u);
    // A report stops listing after kMaxLines and says how many more there were.
    test::LogCapture logs;
    {
        JsonReport report("many.json");
        // The keys differ, so each call is a problem of its own. The inner block ends the report
        // before the log is counted, because the number left out is known only when no more can
        // come. The log then has kMaxLines lines and one for the remaining 5.
        for (int i = 0; i < JsonReport::kMaxLines + 5; ++i) report.UnknownKey("o", "k" + std::to_string(i));
    }
    ASSERT_EQ(logs.lines.size(), std::size_t(JsonReport::kMaxLines + 1));
    EXPECT_TRUE(logs.Contains("many.json: 5 more problems not listed"));
}

}  // namespace
}  // namespace sky
