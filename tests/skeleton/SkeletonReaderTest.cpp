// The skeleton file reader: every part, missing fields (quiet defaults), wrong types and unknown
// names (one warning, a default), and documents that cannot be used at all.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "TestGame.h"
#include "skeleton/SkeletonReader.h"

namespace sky {
namespace {

using nlohmann::json;

// Reads one document that uses every kind of part and checks that names have become indices, short
// forms are expanded and keys are sorted. The second argument of Read is only a label for the
// document. Failed ASSERT checks leave the test at once, which protects the indexing that follows
// them.
TEST(SkeletonReaderTest, ReadsEveryPart) {
    auto data = SkeletonReader::Read(json::parse(R"({
      "bones": [ { "name": "root" },
                 { "name": "body", "parent": "root", "position": [0, 1.5], "rotation": 10, "scale": 2, "length": 1 } ],
      "attachments": [ { "name": "body", "image": "Textures/Skeleton/dino_body", "size": [2, 1],
                         "offset": [0.1, 0.2], "rotation": 5, "pivot": [0, 1] } ],
      "slots": [ { "name": "front", "bone": "body", "attachment": "body", "order": 5 },
                 { "name": "back", "bone": "body", "attachment": null, "color": [1, 0.5, 0, 0.25], "order": 1 } ],
      "animations": [ { "name": "hop",
          "bones": { "body": { "rotate": [ { "time": 0.5, "value": 30, "curve": "smooth" }, { "time": 0, "value": 0 } ],
                               "translate": [ { "time": 0, "value": [0, 1], "curve": "stepped" } ],
                               "scale": [ { "time": 0.2, "value": [1, 2] } ] } },
          "slots": { "back": { "color": [ { "time": 0, "value": "#ff000080" } ],
                               "attachment": [ { "time": 0.1, "value": "body" } ] } },
          "events": [ { "time": 0.7, "name": "land", "int": 3, "float": 1.5, "string": "x" } ] } ] })"),
                                     "full");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->bones.size(), 2u);
    const BoneData& body = data->bones[1];
    // The parent is stored as an index into bones, and "root" is 0. No parent is -1.
    EXPECT_EQ(body.parent, 0);
    EXPECT_EQ(body.position, Vec2(0, 1.5f));
    EXPECT_EQ(body.rotation, 10);
    // The file gives the single number 2, which stands for both axes.
    EXPECT_EQ(body.scale, Vec2(2, 2));
    const AttachmentData& att = data->attachments.at(0);
    EXPECT_EQ(att.size, Vec2(2, 1));
    EXPECT_EQ(att.offset, Vec2(0.1f, 0.2f));
    EXPECT_EQ(att.pivot, Vec2(0, 1));
    // A null attachment reads as -1, the mark for an empty slot.
    EXPECT_EQ(data->slots.at(1).attachment, -1);
    EXPECT_EQ(data->slots.at(1).color, Color(1, 0.5f, 0, 0.25f));
    // Holds slot indices sorted by "order": "back" is slot 1 with order 1, "front" is slot 0 with
    // order 5, so the list is 1, 0. The slots themselves keep their file order.
    EXPECT_EQ(data->drawOrder, (std::vector<int>{1, 0}));
    const AnimationData* hop = data->FindAnimation("hop");
    ASSERT_TRUE(hop);
    // The file gives no duration, so the latest key sets it: the bone keys end at 0.5, the slot
    // keys at 0.1, and the event lies at 0.7.
    EXPECT_FLOAT_EQ(hop->duration, 0.7f);  // the last key (the event)
    // An animation lists only the bones it moves, so entry 0 here is "body", which is bone 1 in
    // the skeleton. The slots below work the same way: entry 0 is "back", slot 1.
    ASSERT_EQ(hop->bones.size(), 1u);
    ASSERT_EQ(hop->bones[0].rotate.size(), 2u);
    // The file lists the key at 0.5 before the one at 0. The reader puts them in time order.
    EXPECT_EQ(hop->bones[0].rotate[0].time, 0);  // sorted
    EXPECT_EQ(hop->bones[0].rotate[1].curve, CurveKind::Smooth);
    EXPECT_EQ(hop->bones[0].translate[0].curve, CurveKind::Stepped);
    EXPECT_EQ(hop->bones[0].scale[0].value, Vec2(1, 2));
    // The last two hex digits of "#ff000080" are the alpha: 0x80 is 128 of 255.
    EXPECT_NEAR(hop->slots.at(0).color[0].value.a, 128 / 255.0f, 1e-6);
    // The key names the attachment "body", which is stored as its index, 0.
    EXPECT_EQ(hop->slots[0].attachment.at(0).value, 0);
    ASSERT_EQ(hop->events.size(), 1u);
    EXPECT_EQ(hop->events[0].name, "land");
    EXPECT_EQ(hop->events[0].intValue, 3);
    EXPECT_EQ(hop->events[0].floatValue, 1.5f);
    EXPECT_EQ(hop->events[0].stringValue, "x");
}

// One faulty document per case. The reader must still return a skeleton, name the fault in a
// warning and put a default in place of the broken value.
TEST(SkeletonReaderTest, BrokenPartsWarnAndFallBack) {
    struct Case {
        const char* name;
        // Parsed by the test before the reader sees it, so each one has to be valid JSON; only its
        // content is wrong.
        const char* doc;
        // A piece of the expected message, not the whole line, so the wording around it may
        // change.
        const char* warning;  // nullptr: must read without any warning
        // Looks at what the reader kept, after the log has been checked.
        std::function<void(const SkeletonData&)> check;
    };
    // Parts that cannot be used are dropped, such as a nameless or repeated bone, a nameless
    // event, or a slot on an unknown bone. A bad value inside a usable part falls back alone: a
    // slot with an unknown attachment stays, with -1. Parents must come before their children, so
    // "leg" loses its parent "hip", which is listed after it. A duration of -2 gives way to the
    // last key at 0.5, while a valid duration of 1 pulls an event at 2 back to 1. Cases without
    // bones rely on the "root" bone that the reader makes.
    const Case cases[] = {
        {"missing fields are quiet defaults",
         R"({ "bones": [ { "name": "root" } ], "attachments": [ { "name": "a", "image": "i" } ],
              "slots": [ { "name": "s" } ], "animations": [ { "name": "n" } ] })",
         nullptr,
         [](const SkeletonData& d) {
             // Missing scale and size default to 1 on both axes, since 0 would make the part
             // vanish.
             EXPECT_EQ(d.bones[0].scale, Vec2(1, 1));
             EXPECT_EQ(d.attachments[0].size, Vec2(1, 1));
             // The middle of the image.
             EXPECT_EQ(d.attachments[0].pivot, Vec2(0.5f, 0.5f));
             // A slot that names no bone goes on the first one. Naming an unknown bone is
             // different: that drops the slot.
             EXPECT_EQ(d.slots[0].bone, 0);
             EXPECT_EQ(d.slots[0].attachment, -1);
             EXPECT_EQ(d.slots[0].color, Color::White());
             // Neither a duration nor any key to take one from.
             EXPECT_EQ(d.animations[0].duration, 0);
         }},
        {"no bones", R"({ "slots": [ { "name": "s" } ] })", "made one \"root\" bone",
         [](const SkeletonData& d) { EXPECT_EQ(d.bones.at(0).name, "root"); }},
        {"unknown parent", R"({ "bones": [ { "name": "leg", "parent": "hip" }, { "name": "hip" } ] })",
         "parent \"hip\" is unknown", [](const SkeletonData& d) { EXPECT_EQ(d.bones.at(0).parent, -1); }},
        {"duplicate bone", R"({ "bones": [ { "name": "a" }, { "name": "a", "rotation": 5 } ] })", "already used",
         [](const SkeletonData& d) { EXPECT_EQ(d.bones.size(), 1u); }},
        {"bone without name", R"({ "bones": [ { "rotation": 5 }, { "name": "b" } ] })", "has no name",
         [](const SkeletonData& d) { EXPECT_EQ(d.bones.size(), 1u); }},
        {"position not a vector", R"({ "bones": [ { "name": "a", "position": "up" } ] })", "\"position\" should be [x, y]",
         [](const SkeletonData& d) { EXPECT_EQ(d.bones[0].position, Vec2(0, 0)); }},
        {"rotation not a number", R"({ "bones": [ { "name": "a", "rotation": "45" } ] })", "field \"rotation\": expected a number, got a text",
         [](const SkeletonData& d) { EXPECT_EQ(d.bones[0].rotation, 0); }},
        {"bones not a list", R"({ "bones": { "name": "a" } })", "\"bones\" should be a list",
         [](const SkeletonData& d) { EXPECT_EQ(d.bones.at(0).name, "root"); }},
        {"slot on unknown bone", R"({ "bones": [ { "name": "a" } ], "slots": [ { "name": "s", "bone": "zz" } ] })",
         "bone \"zz\" is unknown", [](const SkeletonData& d) { EXPECT_TRUE(d.slots.empty()); }},
        {"slot with unknown attachment",
         R"({ "bones": [ { "name": "a" } ], "slots": [ { "name": "s", "attachment": "zz" } ] })",
         "attachment \"zz\" is unknown", [](const SkeletonData& d) { EXPECT_EQ(d.slots.at(0).attachment, -1); }},
        {"bad colour", R"({ "bones": [ { "name": "a" } ], "slots": [ { "name": "s", "color": "red" } ] })",
         "\"color\" should be", [](const SkeletonData& d) { EXPECT_EQ(d.slots.at(0).color, Color::White()); }},
        {"attachment size not above 0",
         R"({ "attachments": [ { "name": "a", "image": "i", "size": [0, 2] } ] })", "\"size\" should be above 0",
         [](const SkeletonData& d) { EXPECT_EQ(d.attachments.at(0).size, Vec2(1, 1)); }},
        {"attachment without image", R"({ "attachments": [ { "name": "a" } ] })", "has no \"image\"",
         [](const SkeletonData& d) { EXPECT_EQ(d.attachments.size(), 1u); }},
        {"timeline of unknown bone",
         R"({ "animations": [ { "name": "n", "bones": { "zz": { "rotate": [ { "time": 1, "value": 5 } ] } } } ] })",
         "bone \"zz\"", [](const SkeletonData& d) { EXPECT_TRUE(d.animations.at(0).bones.empty()); }},
        {"unknown timeline kind",
         R"({ "animations": [ { "name": "n", "bones": { "root": { "rotation": [ { "time": 1, "value": 5 } ] } } } ] })",
         "unknown timeline \"rotation\"", [](const SkeletonData& d) { EXPECT_TRUE(d.animations.at(0).bones.at(0).rotate.empty()); }},
        {"unknown curve",
         R"({ "animations": [ { "name": "n", "bones": { "root": { "rotate": [ { "time": 0, "value": 5, "curve": "bouncy" } ] } } } ] })",
         "\"curve\" should be", [](const SkeletonData& d) { EXPECT_EQ(d.animations[0].bones[0].rotate.at(0).curve, CurveKind::Linear); }},
        {"key value of the wrong type",
         R"({ "animations": [ { "name": "n", "bones": { "root": { "scale": [ { "time": 0, "value": "big" } ] } } } ] })",
         "\"value\" should be [x, y] or a number", [](const SkeletonData& d) { EXPECT_EQ(d.animations[0].bones[0].scale.at(0).value, Vec2(1, 1)); }},
        {"negative key time",
         R"({ "animations": [ { "name": "n", "bones": { "root": { "rotate": [ { "time": -1, "value": 5 } ] } } } ] })",
         "below 0", [](const SkeletonData& d) { EXPECT_EQ(d.animations[0].bones[0].rotate.at(0).time, 0); }},
        {"timeline of unknown slot",
         R"({ "animations": [ { "name": "n", "slots": { "zz": { "color": [ { "time": 0, "value": "#ffffff" } ] } } } ] })",
         "slot \"zz\"", [](const SkeletonData& d) { EXPECT_TRUE(d.animations.at(0).slots.empty()); }},
        {"event after the end",
         R"({ "animations": [ { "name": "n", "duration": 1, "events": [ { "time": 2, "name": "late" } ] } ] })",
         "moved to 1", [](const SkeletonData& d) { EXPECT_EQ(d.animations.at(0).events.at(0).time, 1); }},
        {"event without name", R"({ "animations": [ { "name": "n", "events": [ { "time": 0.5 } ] } ] })", "has no name",
         [](const SkeletonData& d) { EXPECT_TRUE(d.animations.at(0).events.empty()); }},
        {"negative duration",
         R"({ "animations": [ { "name": "n", "duration": -2, "events": [ { "time": 0.5, "name": "e" } ] } ] })",
         "\"duration\" below 0", [](const SkeletonData& d) { EXPECT_EQ(d.animations.at(0).duration, 0.5f); }},
        {"misspelt key", R"({ "bones": [ { "name": "a", "rotaton": 5 } ] })", "bones[0] \"a\": field \"rotaton\": unknown key",
         [](const SkeletonData& d) { EXPECT_EQ(d.bones.at(0).rotation, 0); }},
        {"unknown key in a key",
         R"({ "animations": [ { "name": "n", "bones": { "root": { "rotate": [ { "time": 0, "valu": 5 } ] } } } ] })",
         "rotate[0]: field \"valu\": unknown key", [](const SkeletonData&) {}},
        {"event int of the wrong type",
         R"({ "animations": [ { "name": "n", "events": [ { "time": 0, "name": "e", "int": "3" } ] } ] })",
         "field \"int\": expected a whole number, got a text", [](const SkeletonData& d) { EXPECT_EQ(d.animations[0].events.at(0).intValue, 0); }},
    };
    for (const Case& c : cases) {
        // Adds the case's name to any failure below, which would otherwise show only the shared
        // line of this loop.
        SCOPED_TRACE(c.name);
        // Made anew for each case, so a warning from an earlier case cannot satisfy a later one.
        test::LogCapture logs;
        auto data = SkeletonReader::Read(json::parse(c.doc), "case");
        // None of these faults makes the document unusable. A null result would end the whole test
        // here, before data is dereferenced below.
        ASSERT_TRUE(data);
        if (c.warning) {
            // Contains looks through all the lines, because one document may warn more than once:
            // a case without bones also reports the "root" bone it was given. On failure the first
            // captured line is printed as a hint.
            EXPECT_TRUE(logs.Contains(c.warning)) << (logs.lines.empty() ? "(no log lines)" : logs.lines[0].second);
            // The warning has to name its file, made from the label "case" and the extension, so
            // that the faulty document can be found.
            EXPECT_TRUE(logs.Contains("case.json: "));
        } else {
            // The message after << is built only when the check fails, and then there is at least
            // one line, so lines[0] exists.
            EXPECT_TRUE(logs.lines.empty()) << logs.lines[0].second;
        }
        c.check(*data);
    }
}

TEST(SkeletonReaderTest, UnusableDocumentsFail) {
    test::LogCapture logs;
    // Valid JSON, but a list has no fields to read, so there is nothing to fall back on and the
    // result is empty.
    EXPECT_FALSE(SkeletonReader::Read(json::array({1, 2}), "list"));
    EXPECT_TRUE(logs.Contains("Skeleton list: the document should be a JSON object"));

    test::TempDir dir;
    // Cut off in the middle of the list, so it fails in the JSON parser. Load has to turn that
    // into an empty result, not let an exception out.
    dir.Write("resources/Animations/broken.json", std::string("{ \"bones\": [ "));
    // Names are given relative to the "resources" folder and without the extension, so the file
    // above is "Animations/broken".
    ResourceStore store(dir.path());
    EXPECT_FALSE(SkeletonReader::Load(store, "Animations/broken"));
    EXPECT_FALSE(SkeletonReader::Load(store, "Animations/missing"));
    // A name that climbs out of the folder with ".." gives no skeleton either.
    EXPECT_FALSE(SkeletonReader::Load(store, "../Animations/broken"));
    EXPECT_TRUE(logs.Contains("Skeleton Animations/missing: no such skeleton file"));

    // Instances of one file share its data.
    dir.Write("resources/Animations/ok.json", std::string(R"({ "bones": [ { "name": "root" } ] })"));
    auto first = SkeletonReader::Load(store, "Animations/ok");
    ASSERT_TRUE(first);
    // With or without ".json" the name leads to the same loaded data, so the second call returns
    // what the first one did.
    EXPECT_EQ(SkeletonReader::Load(store, "Animations/ok.json"), first);
}

}  // namespace
}  // namespace sky
