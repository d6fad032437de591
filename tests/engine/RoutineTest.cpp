// Routines, named calls and the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/World.h"

namespace sky {
namespace {

// Drives coroutines and string-named calls by stepping a World by hand, so what has run can be
// checked between chosen amounts of game time. The fixture gives each of its tests a fresh world
// with one object and one Host. StartRoutine runs a body up to its first wait, and later Step
// calls resume it. Progress shows in logs and counters, teardown in destructors and shared_ptr
// counts. The last test needs no world and scans source text instead.
class Host : public Component {
    SKY_COMPONENT(Host)
public:
    int pings = 0;
    // Nothing resets this between tests, so compare it with a value read earlier in the same test,
    // not with a fixed number.
    static inline int allPings = 0;  // outlives the component
    void Ping() {
        ++pings;
        ++allPings;
    }
};
// The tests schedule, query and cancel by this string, so renaming it here means renaming it
// there.
SKY_REGISTER_COMPONENT(Host, .Method("Ping", &Host::Ping));

class RoutineTest : public ::testing::Test {
protected:
    World world;
    // Members initialise in declaration order: object needs world, and host needs object.
    GameObject* object = world.CreateObject("host");
    Host* host = object->AddComponent<Host>();
    void Run(float seconds, float dt = 0.1f) {
        // The small margin absorbs rounding in the summed t, which could otherwise add a step.
        // Run(0.5f) makes five steps of 0.1.
        for (float t = 0; t < seconds - 1e-4f; t += dt) world.Step(dt);
    }
};

// The tag is taken by value so the suspended coroutine owns its copy. The log is only referenced,
// so it must outlive the last resume.
Routine Wait(double seconds, std::vector<std::string>& log, std::string tag) {
    log.push_back(tag + ":start");
    co_await WaitSeconds(seconds);
    log.push_back(tag + ":end");
}

TEST_F(RoutineTest, RunsAtOnceUntilFirstWaitThenFollowsGameTime) {
    std::vector<std::string> log;
    host->StartRoutine(Wait(0.5, log, "a"));
    EXPECT_EQ(log, (std::vector<std::string>{"a:start"}));
    // Four steps reach 0.4, short of the 0.5 wait; the fifth, below, completes it.
    Run(0.4f);
    EXPECT_EQ(log.size(), 1u);
    Run(0.1f);
    EXPECT_EQ(log.back(), "a:end");
}

TEST_F(RoutineTest, TimeScaleZeroFreezesWaitsAndNamedCalls) {
    std::vector<std::string> log;
    host->StartRoutine(Wait(0.5, log, "a"));
    host->Invoke("Ping", 0.5f);
    world.GetTime().timeScale = 0;
    Run(5);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(host->pings, 0);
    EXPECT_EQ(world.GetTime().time, 0);
    world.GetTime().timeScale = 1;
    Run(0.5f);
    EXPECT_EQ(log.back(), "a:end");
    EXPECT_EQ(host->pings, 1);
}

TEST_F(RoutineTest, ZeroWaitResumesNextFrame) {
    int stage = 0;
    // The captures live in the lambda object, not in the coroutine frame, so r has to stay in
    // scope until the routine's last resume.
    auto r = [&]() -> Routine {
        stage = 1;
        co_await WaitSeconds(0);
        stage = 2;
    };
    host->StartRoutine(r());
    EXPECT_EQ(stage, 1);
    world.Step(0.016f);
    EXPECT_EQ(stage, 2);
}

Routine Child(int& steps) {
    ++steps;
    co_await WaitSeconds(0.2);
    ++steps;
}
// Each child adds one on entry and one after its wait, so steps goes 1, then 3 at 0.2 s, then 4 at
// 0.4 s, when done is set.
Routine Parent(int& steps, bool& done) {
    co_await Child(steps);
    co_await Child(steps);
    done = true;
}

TEST_F(RoutineTest, AwaitingARoutineRunsItAsAChild) {
    int steps = 0;
    bool done = false;
    host->StartRoutine(Parent(steps, done));
    EXPECT_EQ(steps, 1);
    Run(0.2f);
    EXPECT_EQ(steps, 3);  // the first child ended and the parent started the second at once
    Run(0.2f);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, StopsWithOwnerDeactivationDestructionAndStopAll) {
    // Cleared by the destructor, so a false flag proves the coroutine frame was destroyed, not
    // merely left suspended.
    struct Flag {
        bool* alive;
        ~Flag() { *alive = false; }
    };
    auto forever = [](bool* alive) -> Routine {
        Flag f{alive};
        // The loop has no exit, so only destroying the frame can end f.
        for (;;) co_await NextFrame();
    };
    bool a = true, b = true, c = true;
    host->StartRoutine(forever(&a));
    object->SetActive(false);
    EXPECT_FALSE(a);  // the routine's locals are gone with it
    object->SetActive(true);
    host->StartRoutine(forever(&b));
    host->StopAllRoutines();
    EXPECT_FALSE(b);
    host->StartRoutine(forever(&c));
    world.Destroy(object);
    // Deactivation and StopAllRoutines are checked with no step in between; Destroy is given one
    // frame to take effect.
    world.Step(0.02f);
    EXPECT_FALSE(c);
    EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(RoutineTest, RoutineMayStopItself) {
    int after = 0;
    auto self = [&]() -> Routine {
        // This runs inside StartRoutine, while the body is executing. A coroutine may be destroyed
        // only when suspended, so the body carries on to the next co_await and must not be resumed
        // after it.
        host->StopAllRoutines();
        co_await NextFrame();
        ++after;
    };
    host->StartRoutine(self());
    Run(0.3f);
    EXPECT_EQ(after, 0);
}

TEST_F(RoutineTest, WaitsForFixedStepEndOfFrameConditionAndAsync) {
    std::vector<std::string> log;
    bool flag = false;
    struct Op : AsyncOperation {
        bool done = false;
        bool IsDone() const override { return done; }
    };
    auto op = std::make_shared<Op>();
    auto r = [&]() -> Routine {
        co_await NextFixedStep();
        log.push_back("fixed");
        co_await EndOfFrame();
        log.push_back("eof");
        auto raised = [&] { return flag; };
        co_await WaitUntil(raised);
        log.push_back("until");
        co_await WaitFor(op);
        log.push_back("async");
    };
    host->StartRoutine(r());
    // One 0.02 step covers both a fixed step and the end of the frame, hence two log entries.
    world.Step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"fixed", "eof"}));
    // The condition is still false during this step. It reads flag by reference, so the change
    // below is seen on the next one.
    world.Step(0.02f);
    flag = true;
    world.Step(0.02f);
    EXPECT_EQ(log.back(), "until");
    op->done = true;
    world.Step(0.02f);
    EXPECT_EQ(log.back(), "async");
}

TEST_F(RoutineTest, InvokeRepeatingCancelAndIsInvoking) {
    host->InvokeRepeating("Ping", 0.5f, 0.25f);
    EXPECT_TRUE(host->IsInvoking("Ping"));
    Run(0.4f);
    EXPECT_EQ(host->pings, 0);
    // Due times follow the schedule, not the frame that served them: the 0.75 call runs in the
    // frame at 0.8, yet the next is still due at 1.0. Counting from 0.8 would give 1.05 and only
    // two pings.
    Run(0.6f);  // at 0.5, 0.75, 1.0
    EXPECT_EQ(host->pings, 3);
    host->CancelInvoke("Ping");
    EXPECT_FALSE(host->IsInvoking("Ping"));
    Run(1);
    EXPECT_EQ(host->pings, 3);
    host->Invoke("Ping", 0.3f);
    const int before = Host::allPings;
    Ref<Host> gone(host);
    world.Destroy(object);
    // Runs past the 0.3 s delay, so a surviving call would have shown in allPings.
    Run(0.5f);
    EXPECT_FALSE(gone);
    EXPECT_EQ(Host::allPings, before);  // the pending call died with its component
}

TEST_F(RoutineTest, ClockCutsLongFramesAndCountsThem) {
    // Two seconds are cut to a third of a second, and the step still counts as one frame.
    world.Step(2.0f);
    EXPECT_NEAR(world.GetTime().deltaTime, 1.0f / 3.0f, 1e-6);
    EXPECT_EQ(world.GetTime().frameCount, 1);
    world.GetTime().timeScale = 0.5f;
    world.Step(0.1f);
    EXPECT_NEAR(world.GetTime().deltaTime, 0.05f, 1e-6);
    EXPECT_NEAR(world.GetTime().unscaledDeltaTime, 0.1f, 1e-6);
}

// What RateInApp does: a condition shares state with a callback that may outlive the routine.
// Each wait must hold the state exactly once and give it back, whether it ends or is stopped.
TEST_F(RoutineTest, NamedConditionHoldsItsCapturesOnce) {
    auto state = std::make_shared<bool>(false);
    // The pointer is a by-value parameter, so the frame owns a share and releases it when
    // destroyed.
    auto waitOn = [](std::shared_ptr<bool> shared) -> Routine {
        auto done = [shared] { return *shared; };
        co_await WaitUntil(done);
        auto busy = [shared] { return !*shared; };
        co_await WaitWhile(busy);
    };
    RoutineHandle ends = host->StartRoutine(waitOn(state));
    RoutineHandle stopped = host->StartRoutine(waitOn(state));
    Run(0.2f);
    // Ours, and per routine: its parameter, its condition and the copy its wait holds.
    EXPECT_EQ(state.use_count(), 7);
    host->StopRoutine(stopped);
    Run(0.1f);
    // Stopping one routine returns its three shares at once: 7 - 3 = 4.
    EXPECT_EQ(state.use_count(), 4);
    *state = true;
    // True ends WaitUntil and makes busy false, so WaitWhile ends too. The count then drops to 1
    // although the handle is still held, so a finished routine does not keep its captures alive.
    Run(0.2f);
    EXPECT_TRUE(ends->finished);
    EXPECT_EQ(state.use_count(), 1);
}

// g++ 12 destroys a temporary written inside a co_await expression twice. WaitUntil refuses one
// at compile time; this catches a lambda handed to anything else inside a co_await.
TEST(RoutineSources, NoLambdaInsideACoAwaitExpression) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(SKYHOP_TEST_DATA).parent_path().parent_path();
    // Matches a bracket pair followed by a parameter list, body, mutable or return arrow. "[&] {"
    // matches, while "a[i];" does not.
    const std::regex lambda(R"(\[[^\[\]]*\]\s*(\(|\{|mutable\b|->))");
    std::vector<std::string> found;
    for (const char* dir : {"src", "tests", "bench", "tools"}) {
        if (!fs::exists(root / dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::string code, line;
            while (std::getline(in, line)) {  // drop line comments, keep line numbers
                if (auto c = line.find("//"); c != std::string::npos) line.erase(c);
                code += line + "\n";
            }
            for (size_t at = code.find("co_await"); at != std::string::npos; at = code.find("co_await", at + 1)) {
                // The search runs from co_await to the first semicolon, so a lambda named in an
                // earlier statement is not seen. A semicolon inside a lambda's body may cut the
                // text short, but its opening brackets come before that.
                const size_t end = code.find(';', at);
                if (!std::regex_search(code.substr(at, end - at), lambda)) continue;
                const auto lineNo = 1 + std::count(code.begin(), code.begin() + at, '\n');
                found.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(lineNo));
            }
        }
    }
    EXPECT_TRUE(found.empty()) << "name the lambda in a statement of its own first: "
                               << ::testing::PrintToString(found);
}

}  // namespace
}  // namespace sky
