/*
 * Checks the parent gate from its sums up to its drawn picture. A gate is opened through
 * App::Prefab()->ShowParentGate with a pass and a cancel action, and taps on its buttons then lead
 * to one or the other. Wrong answers are remembered outside the view, in gateLock, so they affect
 * gates opened later in the same game. Simulated time drives the animations and the lock, so the
 * tests step the game instead of waiting.
 */
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "OutreachGame.h"
#include "Screenshot.h"
#include "core/MgrPrefab.h"
#include "engine/core/Animator.h"
#include "engine/core/Random.h"
#include "promo/NumLockView.h"
#include "ui/UILabel.h"

namespace sky::test {
namespace {

std::string LabelOf(GameObject* o) { return o->GetComponent<UILabel>()->text(); }

TEST(ParentGate, QuestionIsATwoDigitSumWithACarryAndTwoSlipsOnOfferOverManySeeds) {
    // A bare world is enough: BuildQuestion needs no UI, which keeps 2000 rounds cheap.
    World world;
    GameObject* go = world.CreateObject("gate");
    auto* gate = go->AddComponent<NumLockView>();
    std::set<int> slips, slots;
    for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
        // Seeding on each round ties a question to one number, so a failure can be repeated from
        // the seed it prints.
        Random::Seed(seed);
        gate->BuildQuestion();
        int a = gate->addend1(), b = gate->addend2(), s = a + b;
        // With 49 as the top the largest sum is 98, so the right answer stays at two digits.
        ASSERT_TRUE(a >= 12 && a <= 49 && b >= 12 && b <= 49) << a << " + " << b;
        // For example 17 + 25: 7 + 5 is 12, so a one is carried into the tens.
        ASSERT_GE(a % 10 + b % 10, 10) << a << " + " << b;  // the ones carry
        auto answers = gate->answers();
        ASSERT_EQ(answers[gate->answerIndex()], s) << "seed " << seed;
        ASSERT_EQ(std::set<int>(answers.begin(), answers.end()).size(), 3u) << "seed " << seed;
        for (int i = 0; i < 3; ++i) {
            // This limits the slips for large sums: for 90, a slip of +10 would give 100, so only
            // +1 and +9 are left above it.
            ASSERT_TRUE(answers[i] >= 10 && answers[i] <= 99) << answers[i];
            if (i == gate->answerIndex()) continue;
            int slip = answers[i] - s;
            // The slips look like real mistakes: forgetting the carry in 17 + 25 gives 32, a slip
            // of -10, and miscounting the ones as well gives -9 or -11.
            ASSERT_TRUE(std::abs(slip) == 1 || (std::abs(slip) >= 9 && std::abs(slip) <= 11)) << slip;
            slips.insert(slip);
        }
        slots.insert(gate->answerIndex());
    }
    // Over all the seeds each allowed slip and each of the three places must turn up, so neither
    // the wrong answers nor the position of the right one follows a fixed pattern.
    EXPECT_EQ(slips, (std::set<int>{-11, -10, -9, -1, 1, 9, 10, 11}));
    EXPECT_EQ(slots, (std::set<int>{0, 1, 2}));
}

// A game with one gate open and counters for how it ended. The actions capture this, so the object
// must stay where it is while a gate can still call them.
struct GateRun {
    OutreachGame g;
    int passes = 0, cancels = 0;
    GameObject* view = nullptr;
    NumLockView* gate = nullptr;
    explicit GateRun(const std::string& lang = "en", bool withCancel = true, int width = 1280, int height = 720)
        : g(lang, StoreChannel::GoogleFree, width, height) {
        // Left empty when no cancel is wanted, so the gate has to cope with a function that holds
        // nothing.
        std::function<void()> cancel;
        if (withCancel) cancel = [this] { ++cancels; };
        view = App::Prefab()->ShowParentGate([this] { ++passes; }, cancel);
        EXPECT_TRUE(view);
        g.Frame();
        gate = view ? view->GetComponent<NumLockView>() : nullptr;
    }
    // Indexes count from 0 and object names from 1, so index 0 is "Answer1".
    std::string Button(int i) { return "Answer" + std::to_string(i + 1); }
    // Takes the next place and wraps round, 2 to 0, so it is never the right one.
    int Wrong() { return (gate->answerIndex() + 1) % 3; }
};

TEST(ParentGate, ShowsTheQuestionOnItsLabelsInTheDeviceLanguage) {
    // Traditional Chinese gets the English caption, and "HiCnTr" stays hidden in all three
    // languages.
    for (auto [lang, shown, hidden] : {std::tuple{"en", "HiEn", "HiCn"}, std::tuple{"zh-Hans", "HiCn", "HiEn"},
                                       std::tuple{"zh-Hant", "HiEn", "HiCn"}}) {
        GateRun r(lang);
        ASSERT_TRUE(r.gate);
        EXPECT_TRUE(r.view->Find(shown)->activeSelf()) << lang;
        EXPECT_FALSE(r.view->Find(hidden)->activeSelf()) << lang;
        EXPECT_FALSE(r.view->Find("HiCnTr")->activeSelf());
        EXPECT_EQ(LabelOf(r.view->Find("AddNum1")), std::to_string(r.gate->addend1()));
        EXPECT_EQ(LabelOf(r.view->Find("AddNum2")), std::to_string(r.gate->addend2()));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(LabelOf(r.view->Find(r.Button(i) + "/Num")), std::to_string(r.gate->answers()[i]));
    }
}

TEST(ParentGate, AGrownUpAnsweringRightPassesEveryTime) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Random::Seed(seed);
        GateRun r;
        ASSERT_TRUE(r.gate);
        EXPECT_EQ(r.gate->_Rounds, 3);
        // Turns empty once the object is destroyed, so it can be tested after the gate has closed,
        // when the plain pointer may no longer be used.
        Ref<GameObject> view(r.view);
        r.g.SolveGate(Vec2(5, 5));  // the last lifted elsewhere: still that button's release
        EXPECT_EQ(r.passes, 0);  // the pass waits for the answer to fly home
        EXPECT_TRUE(view);
        // SolveGate stops 0.4 s after the last release, when the pass hasn't come yet. It has to
        // arrive within these further 0.3 s.
        r.g.Run(0.3);
        EXPECT_EQ(r.passes, 1) << "seed " << seed;
        EXPECT_FALSE(view);
        EXPECT_EQ(r.cancels, 0);
    }
}

TEST(ParentGate, AWrongAnswerEndsTheTryAndShutsTheGateLongerWhenItComesAgain) {
    GateRun r;
    ASSERT_TRUE(r.gate);
    // The first sum right, then a wrong answer: the view shakes and closes as if cancelled.
    r.g.Tap(r.Button(r.gate->answerIndex()));
    r.g.Run(0.6);
    ASSERT_EQ(r.gate->round(), 1);
    Ref<GameObject> view(r.view);
    r.g.Tap(r.Button(r.Wrong()));
    EXPECT_TRUE(r.view->GetComponent<Animator>()->IsInState("Shake"));
    r.g.Tap(r.Button(r.gate->answerIndex()));  // too late
    r.g.Run(0.6);
    EXPECT_FALSE(view);
    EXPECT_EQ(r.cancels, 1);
    EXPECT_EQ(r.passes, 0);

    // Opened again within the minute: it says so, shows no sum and only closes.
    auto open = [&r] {
        // Counts into the same counters as the first gate but leaves r.gate alone. A caller that
        // wants Button() or Wrong() for the new gate must set r.gate first, since it still points
        // at the closed one.
        GameObject* v = App::Prefab()->ShowParentGate([&r] { ++r.passes; }, [&r] { ++r.cancels; });
        r.g.Frame();
        return v ? v->GetComponent<NumLockView>() : nullptr;
    };
    NumLockView* locked = open();
    ASSERT_TRUE(locked && locked->locked());
    GameObject* lv = locked->gameObject();
    EXPECT_TRUE(lv->Find("LockedEn")->activeInHierarchy());
    EXPECT_TRUE(lv->Find("HiEn")->activeInHierarchy());
    for (const char* hidden : {"Answer1", "Answer2", "Answer3", "AddNum1", "AddNum2", "Progress"})
        EXPECT_FALSE(lv->Find(hidden)->activeInHierarchy()) << hidden;
    r.g.Tap("Close");
    EXPECT_EQ(r.cancels, 2);

    // A minute after the wrong answer it asks again; a second wrong answer within ten minutes
    // shuts it for five.
    r.g.Run(60);
    NumLockView* again = open();
    ASSERT_TRUE(again && !again->locked());
    r.gate = again;
    r.g.Tap(r.Button(r.Wrong()));
    r.g.Run(1);
    EXPECT_EQ(r.cancels, 3);
    // About 241 s have gone since the second wrong answer, short of the 300 s lock. The 60 s
    // further down bring it to about 301 s, and the gate asks again.
    r.g.Run(240);
    locked = open();
    ASSERT_TRUE(locked && locked->locked());
    r.g.Tap("Close");
    r.g.Run(60);
    again = open();
    ASSERT_TRUE(again && !again->locked());
    r.gate = again;
    r.g.SolveGate();
    r.g.Run(0.3);
    EXPECT_EQ(r.passes, 1);
}

TEST(ParentGate, CloseCancelsAndGoesAtOnceWithOrWithoutACancelAction) {
    for (bool withCancel : {true, false}) {
        GateRun r("en", withCancel);
        Ref<GameObject> view(r.view);
        r.g.Tap("Close");
        r.g.Run(1.0);
        EXPECT_FALSE(view);
        EXPECT_EQ(r.cancels, withCancel ? 1 : 0);
        EXPECT_EQ(r.passes, 0);
    }
}

// A second call neither reuses nor closes the first gate; both hang under the same parent.
TEST(ParentGate, TwoCallsOpenTwoGatesOneAboveTheOther) {
    GateRun r;
    GameObject* second = App::Prefab()->ShowParentGate([] {});
    ASSERT_TRUE(second);
    EXPECT_EQ(second->parent(), r.view->parent());
    EXPECT_NE(second, r.view);
}

TEST(ParentGate, NeedsAUIRoot) {
    // TestGame is used directly because OutreachGame adds a UI root by itself.
    TestGame bare;
    ASSERT_TRUE(bare.BootEmpty());
    LogCapture log;
    EXPECT_EQ(App::Prefab()->ShowParentGate([] {}), nullptr);
    EXPECT_TRUE(log.Contains("UI root"));
}


// A child at the gate for a minute: whenever no gate is up it taps the link again (the caller
// opens a new gate at once), and it taps either the answers in turn or anywhere on the screen.
struct ChildRun {
    enum class Style { InTurn, Random };
    // One game serves every run; each starts with a gate that remembers no wrong answer.
    static bool Passes(OutreachGame& g, Style style, std::uint64_t seed, int* gatesOpened = nullptr) {
        Random::Seed(seed);
        // The child draws from its own generator, so its taps don't shift the numbers the gate
        // takes from Random. Adding the style sets the two styles apart: seed 3 gives 23757 in
        // turn and 23758 at random.
        std::mt19937 child(std::uint32_t(seed * 7919 + int(style)));
        if (!g.booted) return false;
        // The game is shared between runs, so a lock earned in one would otherwise still hold in
        // the next.
        App::Prefab()->gateLock = {};
        int passes = 0, opened = 0, next = 0;
        Ref<GameObject> view;
        const float dt = 0.1f;
        const Vec2 screen(1280, 720);
        // The game's clock keeps running from run to run, so the minute is measured from here.
        double start = g.game->host->RunTime();
        while (g.game->host->RunTime() - start < 60 && passes == 0) {
            if (!view) {
                // The pass action refers to the local counter, so no gate may outlive this call;
                // what is still open is destroyed before the return.
                view = Ref<GameObject>(App::Prefab()->ShowParentGate([&passes] { ++passes; }, [] {}));
                ++opened;
                g.game->Run(0.3, dt);
                continue;
            }
            Vec2 at;
            if (style == Style::InTurn) {
                // Goes 1, 2, 3, 1 and so on. The count carries on across gates and isn't reset
                // when a new one opens.
                GameObject* button = view->Find("Answer" + std::to_string(next++ % 3 + 1));
                // A locked gate shows no answers. This child never taps Close, so it waits and the
                // time runs on.
                if (!button || !button->activeInHierarchy()) {
                    g.game->Run(0.3, dt);
                    continue;
                }
                at = g.Where(button);
            } else {
                at = Vec2(std::uniform_real_distribution<float>(0, screen.x)(child),
                          std::uniform_real_distribution<float>(0, screen.y)(child));
            }
            g.input().PointerDown(0, at);
            g.game->Run(dt, dt);
            g.input().PointerUp(0, at);
            g.game->Run(0.3, dt);  // a quick child: about three taps a second
        }
        g.game->Run(1.0, dt);  // a pass already under way still counts
        if (GameObject* left = view.Get()) g.world().DestroyImmediate(left);
        // Adds to the caller's number, which lets one counter sum up many runs.
        if (gatesOpened) *gatesOpened += opened;
        return passes > 0;
    }
};

TEST(ParentGate, AChildTappingForAMinutePassesInFewerThanOneRunInTwenty) {
    const int runs = 500;
    int passed[2] = {0, 0}, opened[2] = {0, 0};
    for (auto style : {ChildRun::Style::InTurn, ChildRun::Style::Random}) {
        OutreachGame g("en", StoreChannel::ApplePay);
        for (int seed = 1; seed <= runs; ++seed)
            passed[int(style)] += ChildRun::Passes(g, style, std::uint64_t(seed), &opened[int(style)]);
    }
    std::printf("child at the gate, %d runs of 60 s each: in turn %d passed (%d gates), at random %d passed (%d gates)\n",
                runs, passed[0], opened[0], passed[1], opened[1]);
    // The bound covers both styles together: 2 * 500 / 20 is 50, so at most 49 of the 1000 runs
    // may pass.
    EXPECT_LT(passed[0] + passed[1], 2 * runs / 20);
}

// As drawn: the question on the light panel, three yellow answer buttons, a red close button.
TEST(ParentGate, PictureShowsTheQuestionAndItsButtons) {
    GateRun r;
    TempDir dir;
    Picture shot = Shoot(*r.g.game, dir, "gate");
    ASSERT_GT(shot.width(), 0);
    World& w = r.g.world();
    auto yellow = [](Rgb c) { return c.r > 220 && c.g > 160 && c.b < 110; };
    for (int i = 0; i < 3; ++i) EXPECT_GT(shot.Share(ScreenRect(w, r.view->Find(r.Button(i))), yellow), 0.2f) << i;
    EXPECT_GT(shot.Share(ScreenRect(w, r.view->Find("Close")), [](Rgb c) { return c.r > 200 && c.g < 140; }), 0.3f);
    for (const char* label : {"AddNum1", "AddNum2", "HiEn"}) {
        Vec4 rect = ScreenRect(w, r.view->Find(label));
        // The rectangle is x, y, width and height, so this makes sure there is an area to measure.
        EXPECT_GT(rect.z, 0) << label;
        // Both shares are needed: an empty panel would fail this one, and a solid dark block would
        // fail the next.
        EXPECT_GT(shot.Share(rect, [](Rgb c) { return !Light(c); }), 0.05f) << label;  // ink on the panel
        EXPECT_GT(shot.Share(rect, Light), 0.3f) << label;
    }
}

// The caption stays clear of the lock and the sum counter in its box, at every shape and in both
// languages.
TEST(ParentGate, CaptionFitsItsBoxAtEveryAspect) {
    // From 4:3 through 16:9 to 2.2:1, since the width left for the caption changes with the shape
    // of the screen.
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{1280, 720}, std::pair{1584, 720}})
        for (auto [lang, caption] : {std::pair{"en", "HiEn"}, std::pair{"zh-Hans", "HiCn"}}) {
            GateRun r(lang, true, w, h);
            TempDir dir;
            ASSERT_GT(Shoot(*r.g.game, dir, "gate").width(), 0);
            World& world = r.g.world();
            Vec4 text = ScreenRect(world, r.view->Find(caption));
            Vec4 lock = ScreenRect(world, r.view->Find("LockIcon"));
            Vec4 count = ScreenRect(world, r.view->Find("Progress"));
            Vec4 panel = ScreenRect(world, r.view->Find("Panel"));
            // x + z is the right edge, so the three checks demand this order from left to right:
            // lock, caption, counter, edge of the panel.
            EXPECT_GT(text.x, lock.x + lock.z) << w << "x" << h << " " << lang;
            EXPECT_LT(text.x + text.z, count.x) << w << "x" << h << " " << lang;
            EXPECT_LT(count.x + count.z, panel.x + panel.z) << w << "x" << h << " " << lang;
        }
}

}  // namespace
}  // namespace sky::test
