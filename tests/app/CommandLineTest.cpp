// The executable's command line, touch scripts and a whole headless run of the binary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

#include "TestGame.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "engine/Input.h"

namespace sky {
namespace {

std::optional<Options> Parse(std::vector<std::string> args, std::string& error) {
    std::vector<char*> argv{const_cast<char*>("skyhop")};
    for (auto& a : args) argv.push_back(a.data());
    return ParseOptions(int(argv.size()), argv.data(), error);
}

TEST(CommandLineTest, OptionsParseAndBadOnesAreRefused) {
    std::string error;
    auto o = Parse({"--headless", "--seconds", "2.5", "--scene", "e_01", "--plane", "playerplane_b", "--size",
                    "1950x900", "--screenshot", "1.5:/tmp/a.png", "--lang", "zh-Hant", "--channel", "ApplePay",
                    "--offline", "--renderer", "software", "--draw-every-frame"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->renderer, "software");
    EXPECT_TRUE(o->drawEveryFrame);
    EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
    EXPECT_EQ(o->scene, "e_01");
    EXPECT_EQ(o->width, 1950);
    ASSERT_EQ(o->screenshots.size(), 1u);
    EXPECT_EQ(o->screenshots[0].path, "/tmp/a.png");
    for (std::vector<std::string> bad : {std::vector<std::string>{"--bogus"}, {"--seconds"}, {"--seconds", "x"},
                                         {"--size", "12x"}, {"--size", "10x10"}, {"--screenshot", "nope"},
                                         {"--frame-time", "0"}, {"--channel", "Steam"}, {"--renderer", "vulkan"}}) {
        error.clear();
        EXPECT_FALSE(Parse(bad, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(CommandLineTest, TouchScriptsParseFeedAndRefuseBrokenSteps) {
    std::string error;
    auto script = InputScript::Parse(nlohmann::json::parse(R"([
        { "t": 0.5, "tap": [10, 20], "hold": 0.2 },
        { "t": 0.1, "down": "Button" },
        { "t": 1.0, "key": "Escape", "hold": 1 }
    ])"), error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->steps().size(), 5u);
    EXPECT_DOUBLE_EQ(script->steps().front().t, 0.1);  // sorted by time
    World world;
    Input input;
    std::vector<std::string> located;
    auto locate = [&](const std::string& name) -> std::optional<Vec2> {
        located.push_back(name);
        return Vec2(1, 2);
    };
    script->Feed(0.6, input, locate, {});
    input.BeginFrame();
    EXPECT_EQ(located, (std::vector<std::string>{"Button"}));
    EXPECT_EQ(input.touchCount(), 1);
    script->Feed(2.5, input, locate, {});
    input.BeginFrame();
    EXPECT_TRUE(script->Finished());
    for (const char* bad : {R"({})", R"([{"tap": [1,2]}])", R"([{"t": 1}])", R"([{"t": 1, "tap": [1]}])",
                            R"([{"t": 1, "key": "Nope"}])", R"([{"t": -1, "tap": [1, 2]}])"}) {
        error.clear();
        EXPECT_FALSE(InputScript::Parse(nlohmann::json::parse(bad), error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(CommandLineTest, RecordingReplaysAsTheSameInput) {
    InputRecorder recorder;
    recorder.Add(0.5, "down", 0, {100, 200}, Key::Count);
    recorder.Add(0.7, "up", 0, {110, 200}, Key::Count);
    recorder.Add(1.0, "keydown", 0, {}, Key::Escape);
    recorder.Add(2.0, "keyup", 0, {}, Key::Escape);
    std::string error;
    auto script = InputScript::Parse(recorder.document(), error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->steps().size(), 4u);
    EXPECT_EQ(script->steps()[2].kind, ScriptStep::Kind::KeyDown);
    EXPECT_EQ(script->steps()[3].kind, ScriptStep::Kind::KeyUp);
    EXPECT_DOUBLE_EQ(script->steps()[3].t, 2.0);
}

int RunBinary(const std::string& args) {
    int status = std::system((std::string(SKYHOP_BINARY) + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLineTest, HeadlessRunWritesEventsAndRemembersTheFirstLaunch) {
    test::TempDir dir;
    std::string events = (dir.path() / "ev.jsonl").string();
    std::string common = "--headless --data-dir " + (dir.path() / "data").string() + " --events " + events;
    ASSERT_EQ(RunBinary(common + " --seconds 2"), 0);
    std::ifstream in(events);
    std::string line;
    bool sceneLoaded = false;
    double lastTime = 0;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        ASSERT_TRUE(j.contains("t") && j.contains("frame") && j.contains("type")) << line;
        if (j["type"] == "scene") sceneLoaded = true;
        lastTime = j["t"];
    }
    EXPECT_TRUE(sceneLoaded);
    EXPECT_LE(lastTime, 2.0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "prefs.sqlite"));
    EXPECT_EQ(RunBinary("--bogus"), 2);
}

TEST(CommandLineTest, DamagedSaveFileIsSetAsideAndTheGameStarts) {
    test::TempDir data;
    data.Write("prefs.sqlite", std::string("this is not a database at all, just some bytes"));
    Options o;
    o.dataDir = data.path().string();
    test::LogCapture log;
    test::TestGame game({}, o);
    ASSERT_TRUE(game.host->Boot());
    EXPECT_TRUE(std::filesystem::exists(data.path() / "prefs.sqlite.corrupt"));
    EXPECT_TRUE(log.Contains("prefs.sqlite"));
    game.Run(0.5);
}

}  // namespace
}  // namespace sky
