// The executable's command line, touch scripts and a whole headless run of the binary.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

#include "TestGame.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "engine/platform/Input.h"
#include "engine/platform/KeyValueStore.h"

namespace sky {
namespace {

// Exercises the game's command line, touch scripts and output files at three levels. Some tests
// call ParseOptions and InputScript directly; some step a GameHost inside the test process through
// TestGame; the rest start the built binary through the shell and read back the files it wrote.
// Runs of the binary are judged first by exit code: 0 for a good run, 1 for a run that failed, 2
// for a refused command line. Files go into a TempDir that is deleted when its test or loop round
// ends, so they must be read before then.
std::optional<Options> Parse(std::vector<std::string> args, std::string& error) {
    // The pointers lead into args, which Parse holds by value, so they are good only until it
    // returns. The literal fills argv[0], the slot of the program's own name.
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
    // The list mixes unknown options, missing values, text that is no number, numbers with
    // trailing characters and values out of range. The loop variable's type is spelled out because
    // the inner braces alone would not tell the compiler what they build.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--bogus"}, {"--seconds"}, {"--seconds", "x"},
                                         {"--size", "12x"}, {"--size", "10x10"}, {"--screenshot", "nope"},
                                         {"--frame-time", "0"}, {"--frame-time", "1e-300"}, {"--frame-time", "0.5"},
                                         {"--channel", "Steam"}, {"--renderer", "vulkan"}, {"--seed", "-1"},
                                         {"--seed", "7x"}, {"--seconds", "1e308"}, {"--seconds", "86401"},
                                         {"--data-dir", ""}}) {
        // Cleared before each try, or the message left by the previous case would satisfy the
        // check for a non-empty error.
        error.clear();
        EXPECT_FALSE(Parse(bad, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
    // The upper limit is inclusive: 86400 seconds passes here, while 86401 is refused in the list
    // above.
    EXPECT_TRUE(Parse({"--seconds", "86400"}, error));
    // A refused size says what it may be.
    for (const char* size : {"0x0", "100000x100000"}) {
        error.clear();
        EXPECT_FALSE(Parse({"--size", size}, error));
        EXPECT_NE(error.find("64 to 8192"), std::string::npos) << error;
    }
}

TEST(CommandLineTest, TouchScriptsParseFeedAndRefuseBrokenSteps) {
    std::string error;
    auto script = InputScript::Parse(nlohmann::json::parse(R"([
        { "t": 0.5, "tap": [10, 20], "hold": 0.2 },
        { "t": 0.1, "down": "Button" },
        { "t": 1.0, "key": "Escape", "hold": 1 },
        { "t": 1.5, "size": [1024, 768] }
    ])"), error);
    ASSERT_TRUE(script) << error;
    // Four entries become six steps: the tap gives a down and an up, the plain down gives one, the
    // key with its hold gives a press and a release, and the size gives one (2 + 1 + 2 + 1).
    ASSERT_EQ(script->steps().size(), 6u);
    EXPECT_DOUBLE_EQ(script->steps().front().t, 0.1);  // sorted by time
    World world;
    Input input;
    std::vector<std::string> located;
    auto locate = [&](const std::string& name) -> std::optional<Vec2> {
        located.push_back(name);
        return Vec2(1, 2);
    };
    // At 0.6 the down at 0.1 and the tap's down at 0.5 are due, but not the tap's release at 0.5 +
    // 0.2 = 0.7, so a finger is still on the screen. The locate callback is asked about "Button"
    // only, since the tap carries its own coordinates.
    script->Feed(0.6, input, locate, {});
    input.BeginFrame();
    EXPECT_EQ(located, (std::vector<std::string>{"Button"}));
    EXPECT_EQ(input.touchCount(), 1);
    std::vector<glm::ivec2> sizes;
    // The rest falls due by 2.5: the tap's release at 0.7, the key at 1.0 and its release at 2.0,
    // and the size at 1.5, which is handed to the last callback. Nothing is left after that, so
    // the script reports itself finished.
    script->Feed(2.5, input, locate, {}, [&](glm::ivec2 size) { sizes.push_back(size); });
    input.BeginFrame();
    EXPECT_TRUE(script->Finished());
    EXPECT_EQ(sizes, (std::vector<glm::ivec2>{{1024, 768}}));
    // Each text is valid JSON, so nlohmann's parser accepts it and the refusal has to come from
    // InputScript::Parse.
    for (const char* bad : {R"({})", R"([{"tap": [1,2]}])", R"([{"t": 1}])", R"([{"t": 1, "tap": [1]}])",
                            R"([{"t": 1, "key": "Nope"}])", R"([{"t": -1, "tap": [1, 2]}])",
                            // a run lasts until its last step: these would never end
                            R"([{"t": 1e308, "tap": [1, 2]}])", R"([{"t": 1, "key": "Escape", "hold": 1e308}])",
                            // sizes are two whole pixel counts a screen can have
                            R"([{"t": 1, "size": [1024]}])", R"([{"t": 1, "size": [1024.5, 768]}])",
                            R"([{"t": 1, "size": [0, 768]}])", R"([{"t": 1, "size": [1e9, 768]}])",
                            R"([{"t": 1, "size": "1024x768"}])"}) {
        error.clear();
        EXPECT_FALSE(InputScript::Parse(nlohmann::json::parse(bad), error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(CommandLineTest, RecordingReplaysAsTheSameInput) {
    // Touch events pass Key::Count where no key applies, and key events pass an empty position.
    // The recorder's document goes straight into the script parser, so the two formats must stay
    // in step.
    InputRecorder recorder;
    recorder.Add(0.5, "down", 0, {100, 200}, Key::Count);
    recorder.Add(0.7, "up", 0, {110, 200}, Key::Count);
    recorder.Add(1.0, "keydown", 0, {}, Key::Escape);
    recorder.Add(2.0, "keyup", 0, {}, Key::Escape);
    std::string error;
    auto script = InputScript::Parse(recorder.document(), error);
    ASSERT_TRUE(script) << error;
    // Each recorded event comes back as exactly one step. A recorded press must not gain a release
    // of its own, because the release was recorded as a separate event.
    ASSERT_EQ(script->steps().size(), 4u);
    EXPECT_EQ(script->steps()[2].kind, ScriptStep::Kind::KeyDown);
    EXPECT_EQ(script->steps()[3].kind, ScriptStep::Kind::KeyUp);
    EXPECT_DOUBLE_EQ(script->steps()[3].t, 2.0);
}

// Runs the binary with its output thrown away and turns the wait status into the plain exit code,
// or -1 when there was no normal exit, so that a crash cannot pass for the 0, 1 or 2 a test
// expects. The arguments are pasted into a shell command unquoted, so the shell splits them at
// spaces.
int RunBinary(const std::string& args) {
    int status = std::system((std::string(SKYHOP_BINARY) + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLineTest, HeadlessRunWritesEventsAndRemembersTheFirstLaunch) {
    test::TempDir dir;
    std::string events = (dir.path() / "ev.jsonl").string();
    std::string common = "--headless --offline --data-dir " + (dir.path() / "data").string() + " --events " + events;
    ASSERT_EQ(RunBinary(common + " --seconds 2"), 0);
    std::ifstream in(events);
    std::string line;
    bool sceneLoaded = false;
    double lastTime = 0;
    // Each line of the events file is a JSON document of its own, so the file is parsed line by
    // line. The last time read is compared with the run's two seconds below.
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        ASSERT_TRUE(j.contains("t") && j.contains("frame") && j.contains("type")) << line;
        if (j["type"] == "scene") sceneLoaded = true;
        lastTime = j["t"];
    }
    EXPECT_TRUE(sceneLoaded);
    EXPECT_LE(lastTime, 2.0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "prefs.sqlite"));
    // An unknown option ends with 2, which sets a refused command line apart from a run that
    // started and failed with 1.
    EXPECT_EQ(RunBinary("--bogus"), 2);
    EXPECT_EQ(RunBinary("--headless --frame-time 1e-300"), 2);  // 0 as a float: a run without end
}

// --frame-times: a line per frame, numbered, with logic, draw and total milliseconds; drawing is
// part of the total, and frames that draw nothing spend nothing drawing.
TEST(CommandLineTest, FrameTimesGiveALinePerFrame) {
    test::TempDir dir;
    for (bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "drawn" : "not drawn");
        const std::string file = (dir.path() / (drawn ? "drawn.txt" : "bare.txt")).string();
        ASSERT_EQ(RunBinary("--headless --offline --seconds 1 --data-dir " + (dir.path() / "data").string() +
                            " --frame-times " + file + (drawn ? " --draw-every-frame" : "")),
                  0);
        std::ifstream in(file);
        std::string line;
        ASSERT_TRUE(std::getline(in, line));
        EXPECT_EQ(line[0], '#') << "a header naming the columns";
        long frames = 0, last = 0;
        double drawing = 0;
        // The times start at -1, so a column that was not filled in could not pass the checks for
        // zero or more.
        while (std::getline(in, line)) {
            long frame = 0;
            double logic = -1, draw = -1, total = -1;
            ASSERT_EQ(std::sscanf(line.c_str(), "%ld %lf %lf %lf", &frame, &logic, &draw, &total), 4) << line;
            // Numbering starts at 1 and has no gaps: last begins at 0 and each line must carry the
            // number after it.
            EXPECT_EQ(frame, last + 1);
            last = frame;
            EXPECT_GE(logic, 0);
            EXPECT_GE(draw, 0);
            EXPECT_NEAR(logic + draw, total, 0.002) << line;
            drawing += draw;
            ++frames;
        }
        // One second at the default frame time of 1/60 s makes 60 frames, and the header line was
        // read before the loop.
        EXPECT_EQ(frames, 60);
        // No single draw time is below zero, so a sum of exactly 0 means that every frame of the
        // undrawn run spent nothing on drawing.
        if (drawn) EXPECT_GT(drawing, 0);
        else EXPECT_EQ(drawing, 0);
    }
    EXPECT_EQ(RunBinary("--headless --frame-times"), 2);
}

// The whole flight picks random pilot sounds and prop reactions; with one seed two runs of the
// binary write the same log, line for line.
TEST(CommandLineTest, SeededRunsRepeatExactly) {
    test::TempDir dir;
    // The name serves for the events file and, with ".data" added, for the data folder, so the
    // second run starts from a fresh folder and not from the first one's saves. The checks inside
    // are EXPECT because ASSERT returns without a value, which a lambda returning a string does
    // not allow.
    auto run = [&](const std::string& name) {
        std::string events = (dir.path() / name).string();
        EXPECT_EQ(RunBinary("--headless --offline --seed 7 --scene e_01 --plane playerplane_b --input " +
                            std::string(SKYHOP_TEST_DATA) + "/flight/whole_flight.json --data-dir " +
                            (dir.path() / name).string() + ".data --events " + events),
                  0);
        std::ifstream in(events);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string first = run("a.jsonl");
    // More than ten lines are required first, since two empty logs would also compare equal.
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 10);
    EXPECT_EQ(first, run("b.jsonl"));
}

// Returns the events of one type in file order. A file that cannot be opened gives an empty list,
// so callers check the count; a line that is not JSON throws and fails the test.
std::vector<nlohmann::json> ReadEvents(const std::filesystem::path& file, const std::string& type) {
    std::vector<nlohmann::json> found;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        if (j["type"] == type) found.push_back(j);
    }
    return found;
}

// --audio-out: a WAV of exactly the run's length, and a run whose sound cannot be written fails.
TEST(CommandLineTest, AudioOutWritesTheRunsSoundOrFailsTheRun) {
    test::TempDir dir;
    const std::string wav = (dir.path() / "run.wav").string();
    const std::string common = "--headless --seconds 1.5 --scene e_02 --data-dir " + (dir.path() / "data").string();
    ASSERT_EQ(RunBinary(common + " --audio-out " + wav), 0);
    EXPECT_EQ(std::filesystem::file_size(wav), 44u + 4u * 66150u);  // 1.5 s of 16-bit stereo at 44.1 kHz
    // /dev/full can be opened but refuses every write as if the disk were full, while the missing
    // folder below already fails at opening. Both must end the run with 1.
    EXPECT_EQ(RunBinary(common + " --audio-out /dev/full"), 1);
    EXPECT_EQ(RunBinary(common + " --audio-out " + (dir.path() / "missing" / "x.wav").string()), 1);
    EXPECT_EQ(RunBinary("--headless --audio-out"), 2);
}

TEST(CommandLineTest, ScreenshotThatCannotBeWrittenFailsTheRun) {
    test::TempDir dir;
    const std::string good = (dir.path() / "good.png").string();
    const std::string events = (dir.path() / "ev.jsonl").string();
    // The good screenshot is part of the common arguments, so each failing case below asks for two
    // pictures and shows that one failure does not stop the other from being written.
    const std::string common = "--headless --seconds 0.5 --data-dir " + (dir.path() / "data").string() +
                               " --events " + events + " --screenshot 0.2:" + good;
    ASSERT_EQ(RunBinary(common), 0);
    EXPECT_TRUE(std::filesystem::exists(good));
    struct Case {
        const char* name;
        std::string shot;
    };
    const Case cases[] = {
        {"disk full", "0.2:/dev/full"},
        {"a file that takes no data", "0.2:/proc/version"},
        {"no such folder", "0.2:" + (dir.path() / "missing" / "x.png").string()},
        {"after the run's end", "9:" + (dir.path() / "late.png").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old log is removed so that the events read afterwards can only come from this case's
        // run.
        std::filesystem::remove(events);
        EXPECT_EQ(RunBinary(common + " --screenshot " + c.shot), 1);
        const auto shots = ReadEvents(events, "screenshot");
        ASSERT_EQ(shots.size(), 2u);
        // The path is whatever follows the first colon: "0.2:/dev/full" gives "/dev/full". It
        // picks out the failed picture's event, which must say written is false, while the other
        // must say true.
        const std::string path = c.shot.substr(c.shot.find(':') + 1);
        bool reported = false;
        for (const auto& shot : shots)
            if (shot["path"] == path) reported = shot["written"] == false;
            else EXPECT_EQ(shot["written"], true);
        EXPECT_TRUE(reported);
        bool logged = false;
        for (const auto& line : ReadEvents(events, "log"))
            logged = logged || (line["level"] == "error" && line["text"].get<std::string>().find(path) != std::string::npos);
        EXPECT_TRUE(logged);
    }
}

// The run's other outputs fail it the same way, saying so: an events file or a recording that
// cannot be written.
TEST(CommandLineTest, EventsOrRecordingThatCannotBeWrittenFailTheRun) {
    test::TempDir dir;
    const std::string common = "--headless --seconds 0.3 --data-dir " + (dir.path() / "data").string();
    // The same options with writable targets succeed first, so the failures below are down to the
    // target and not to the options.
    ASSERT_EQ(RunBinary(common + " --events " + (dir.path() / "ev.jsonl").string() + " --record " +
                        (dir.path() / "rec.json").string()),
              0);
    for (const char* target : {"/dev/full", "/proc/version", "/nonexistent/folder/x"})
        for (const char* option : {"--events", "--record"}) {
            SCOPED_TRACE(std::string(option) + " " + target);
            const auto err = dir.path() / "stderr.txt";
            // The command is built here and not through RunBinary, which discards stderr; this
            // test needs that text to see that it names the target.
            int status = std::system((std::string(SKYHOP_BINARY) + " " + common + " " + option + " " + target +
                                      " >/dev/null 2>" + err.string())
                                         .c_str());
            EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
            std::ifstream in(err);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(text.find(target), std::string::npos) << text;
        }
}

// A touch script is read only from a plain file of sensible size: a device or a pipe never ends.
TEST(CommandLineTest, TouchScriptMustBeASmallRegularFile) {
    test::TempDir dir;
    const auto big = dir.path() / "big.json";
    {
        // The inner scope closes the stream, which flushes it, so the file has its full size
        // before Load looks at it. It is one byte over the limit, the smallest size that must be
        // refused.
        std::ofstream out(big);
        out << std::string(InputScript::kMaxScriptBytes + 1, ' ');
    }
    const auto fifo = dir.path() / "pipe";
    // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test.
    // Load has to turn it down by its kind before reading.
    ASSERT_EQ(std::system(("mkfifo " + fifo.string()).c_str()), 0);
    for (std::string file : {std::string("/dev/zero"), std::string("/dev/urandom"), fifo.string(), big.string()}) {
        std::string error;
        EXPECT_FALSE(InputScript::Load(file, error)) << file;
        EXPECT_NE(error.find(file), std::string::npos) << error;
    }
}

// The leave dialog sets the time scale to 0. Scripted input, screenshots and the events' times
// follow the run's own clock, so a paused game can still be driven and pictured.
TEST(CommandLineTest, ScriptAndScreenshotsRunOnWhileTheGameIsPaused) {
    test::TempDir dir;
    Options o;
    // The text is wrapped in std::string because Write also takes a JSON document, and a bare
    // literal would convert equally well to both.
    o.inputFile = dir.Write("script.json", std::string(R"([{ "t": 1.0, "down": [40, 30] }])")).string();
    o.screenshots = {{1.0, (dir.path() / "paused.png").string()}};
    test::TestGame game({}, o);
    ASSERT_TRUE(game.host->Boot());
    game.world().GetTime().timeScale = 0;
    game.Run(1.5);
    EXPECT_DOUBLE_EQ(game.world().GetTime().time, 0.0);
    EXPECT_NEAR(game.host->RunTime(), 1.5, 1e-3);
    // The script has a down and no up, so the finger that went down at 1.0 is still there at 1.5.
    EXPECT_EQ(game.host->input().touchCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "paused.png"));
    auto shots = game.events().Of("screenshot");
    ASSERT_EQ(shots.size(), 1u);
    // The tolerance of 0.02 is a little more than one frame (1/60 s, about 0.0167), as a picture
    // can only be taken on a frame.
    EXPECT_NEAR(shots[0]["t"].get<double>(), 1.0, 0.02);
    EXPECT_EQ(game.host->failedScreenshots(), 0);
}

// Two copies of the game started at once on a first launch (a double click on the menu entry):
// neither takes the other's new save file for damage, and both keep what they saved.
TEST(CommandLineTest, TwoCopiesStartedTogetherOnAFreshFolderBothKeepTheirSaves) {
    // Whether the two starts collide depends on timing, so the race is tried five times, each time
    // on a new folder.
    for (int round = 0; round < 5; ++round) {
        test::TempDir dir;
        const auto data = dir.path() / "data";
        const std::string common = " --headless --offline --seconds 1.5 --data-dir " + data.string();
        const std::string title = std::string(SKYHOP_BINARY) + common + " --scene title --events " +
                                  (dir.path() / "title.jsonl").string() + " >/dev/null 2>&1";
        const std::string maps = std::string(SKYHOP_BINARY) + common + " --scene selectmap --events " +
                                 (dir.path() / "maps.jsonl").string() + " >/dev/null 2>&1";
        // Both copies run in the background and wait holds the shell until they have ended, so the
        // save file is examined only once neither is using it.
        int status = std::system(("(" + title + " & " + maps + " & wait)").c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

        EXPECT_FALSE(std::filesystem::exists(data / "prefs.sqlite.corrupt")) << "round " << round;
        KeyValueStore save;
        ASSERT_TRUE(save.Open(data / "prefs.sqlite"));
        EXPECT_EQ(save.GetString("FirstRun"), "false");
        EXPECT_EQ(save.GetInt("CenterRateInterval"), 1) << "the map screen's visit, round " << round;
        // Neither copy may have logged anything, which also rules out a quiet complaint about the
        // save file. The search is on the raw line, so it depends on the events being written
        // without spaces around the colon.
        for (const char* events : {"title.jsonl", "maps.jsonl"}) {
            std::ifstream in(dir.path() / events);
            std::string line;
            while (std::getline(in, line)) EXPECT_EQ(line.find("\"type\":\"log\""), std::string::npos) << line;
        }
    }
}

TEST(CommandLineTest, DamagedSaveFileIsSetAsideAndTheGameStarts) {
    test::TempDir data;
    data.Write("prefs.sqlite", std::string("this is not a database at all, just some bytes"));
    Options o;
    // TestGame uses its own empty folder only when no data folder is given, so this has to be set
    // before the game is built for it to meet the damaged file.
    o.dataDir = data.path().string();
    // Created before the game, so that lines logged while the host is being built are collected
    // too.
    test::LogCapture log;
    test::TestGame game({}, o);
    ASSERT_TRUE(game.host->Boot());
    EXPECT_TRUE(std::filesystem::exists(data.path() / "prefs.sqlite.corrupt"));
    EXPECT_TRUE(log.Contains("prefs.sqlite"));
    game.Run(0.5);
}

}  // namespace
}  // namespace sky

namespace sky {
namespace {

// Wrongly typed keys of a touch script used to throw out of the reader and abort the run
// (exit 134). Now the script is refused with the file, the step and the key named.
TEST(CommandLineTest, WronglyTypedTouchScriptsAreRefusedNamingTheKey) {
    struct Case {
        const char* script;
        const char* error;
    };
    // The expected texts are fragments to be found in the message. A finger of 9 has the right
    // type but is out of range, so its message differs from those for a wrong type. The first case
    // is used again below for the run of the binary.
    const Case cases[] = {
        {R"([{"t": 1, "tap": [1, 2], "finger": "0"}])", "step 1: field \"finger\": expected a whole number 0 to 7, got a text"},
        {R"([{"t": 1, "tap": [1, 2], "finger": 1.5}])", "field \"finger\": expected a whole number"},
        {R"([{"t": 1, "tap": [1, 2], "finger": 9}])", "finger must be 0 to 7"},
        {R"([{"t": 1, "key": "Escape", "press": 1}])", "field \"press\": expected true or false, got a whole number"},
        {R"([{"t": 1, "tap": [1, 2]}, {"t": 2, "key": "Escape", "release": "yes"}])", "step 2: field \"release\""},
        {R"([{"t": 1, "key": 5}])", "field \"key\": expected a key name"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string file = dir.Write("script.json", std::string(c.script)).string();
        std::string error;
        EXPECT_FALSE(InputScript::Load(file, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // rfind with position 0 can only match at the start, so this checks that the message
        // begins with the file's name.
        EXPECT_EQ(error.rfind(file + ": ", 0), 0u) << error;
    }
    // The binary says so and stops with an error status, instead of aborting.
    const std::string file = dir.Write("bad.json", std::string(cases[0].script)).string();
    // The status is 1 and not 2 because the command line itself is in order; it is the script it
    // names that is refused.
    EXPECT_EQ(RunBinary("--headless --offline --data-dir " + (dir.path() / "data").string() + " --input " + file), 1);

    // A misspelt key is a warning; the script still runs.
    test::LogCapture logs;
    std::string error;
    // Parse gets a document that is already read and knows no file, so the name to put in front of
    // its messages is passed as the last argument.
    EXPECT_TRUE(InputScript::Parse(nlohmann::json::parse(R"([{"t": 1, "tap": [1, 2], "hodl": 1}])"), error, "s.json"));
    EXPECT_TRUE(logs.Contains("s.json: step 1: field \"hodl\": unknown key"));
}

// A start scene that is not a text used to throw out of the host at start. Now it is a warning
// naming build.json and the key, and the game starts with the splash.
TEST(CommandLineTest, BuildSettingsOfTheWrongTypeFallBackToTheSplash) {
    for (const char* settings : {R"({"startScene": 5})", R"({"startScene": ["logo"]})", R"([1])"}) {
        SCOPED_TRACE(settings);
        // Each case gets its own copy of the shipped content with only build.json replaced, so the
        // splash scene is there to fall back to.
        test::TestContent content;
        content.Write("build.json", nlohmann::json::parse(settings));
        test::LogCapture logs;
        test::TestGame game(content.path());
        // The fallback is already settled before Boot; the checks at the end then show that the
        // splash really loads.
        EXPECT_EQ(game.host->StartScene(), "splash");
        EXPECT_TRUE(logs.Contains("build.json: ")) << (logs.lines.empty() ? "" : logs.lines[0].second);
        // The third case is a list and has no startScene key to name, so only the file's name is
        // expected in its warning.
        if (std::string(settings).find("startScene") != std::string::npos) {
            EXPECT_TRUE(logs.Contains("field \"startScene\": expected a text"));
        }
        ASSERT_TRUE(game.host->Boot());
        EXPECT_EQ(game.world().activeScene().name, "splash");
    }
}

}  // namespace
}  // namespace sky
