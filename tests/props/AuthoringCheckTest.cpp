// Props authored with missing or impossible data: each says so once, naming itself, and then
// stays inert however long the game runs.
#include <gtest/gtest.h>

#include "PropsFixture.h"

namespace sky::test {
namespace {

using nlohmann::json;

class AuthoringCheck : public PropsFixture {};

TEST_F(AuthoringCheck, BadDataWarnsOnceNamingTheProp) {
    // The rows with withProbe set point their fields at id 9, so those references reach a real
    // object, though one with nothing but a sprite.
    json probe = {{"id", 9}, {"name", "Probe"}, {"components", {{{"component", "SpriteRenderer"}, {"sprite", "Textures/Map/probe"}, {"size", {2, 2}}}}}};
    struct Case {
        const char* name;
        json components;
        bool withProbe;
    } cases[] = {
        {"BadBird", {{{"component", "BubbleBird"}}}, false},
        {"BadCannon", {{{"component", "BubbleCannon"}, {"vr", 9}}}, true},
        {"BadBooster", {{{"component", "Accelerator"}}}, false},
        {"BadChain", {{{"component", "LineRenderer"}}, {{"component", "MyRope"}}}, false},
        {"BadSky", {{{"component", "SpriteRenderer"}}, {{"component", "SkyMask"}, {"m_High", {1, 2, 3}}, {"m_Color", {{1, 1, 1, 1}}}}}, false},
        {"BadStrip", {{{"component", "LoopScene"}, {"otherScene", 9}, {"leftTrigger", 9}, {"rightTrigger", 9}}}, true},
        {"BadDriver", {{{"component", "RopeSlefMovementControl"}}}, false},
        {"UnbuiltWater", {{{"component", "MeshRenderer"}}, {{"component", "Water"}}}, false},
    };
    // All rows share one world, but each has its own log capture, so a warning is charged to the
    // prop that was being run.
    for (auto& c : cases) {
        LogCapture log;
        json doc = {{"id", 1}, {"name", c.name}, {"components", c.components}};
        if (c.withProbe) doc["children"] = {probe};
        GameObject* o = Make(doc);
        ASSERT_NE(o, nullptr) << c.name;
        Run(1);
        // Moving the camera away and back gives props that react to visibility a chance to repeat
        // their complaint.
        LookAt(100, 0);  // out of view and back: no second warning either
        Run(0.5);
        LookAt(0, 0);
        Run(0.5);
        int mine = 0, total = 0;
        for (auto& [level, text] : log.lines) {
            if (level < LogLevel::Warning) continue;
            ++total;
            // Counts messages that name this prop. With both totals at 1 below, the single warning
            // or error is the one that names it, and nothing else complained.
            mine += text.find(std::string(" on '") + c.name) != std::string::npos;
        }
        EXPECT_EQ(mine, 1) << c.name;
        EXPECT_EQ(total, 1) << c.name;
        // Removed at once, so this prop cannot log into the next row's capture.
        world().DestroyImmediate(o);
    }
}

}  // namespace
}  // namespace sky::test
