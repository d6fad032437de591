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

TEST(ParentGate, QuestionHasOneRightSumAndTwoDistinctDistractorsOverManySeeds) {
    World world;
    GameObject* go = world.CreateObject("gate");
    auto* gate = go->AddComponent<NumLockView>();
    std::set<int> sums, slots;
    for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
        Random::Seed(seed);
        gate->BuildQuestion();
        int s = gate->addend1() + gate->addend2();
        ASSERT_GE(gate->addend1(), 1);
        ASSERT_LE(gate->addend1(), 5);
        ASSERT_GE(gate->addend2(), 1);
        ASSERT_LE(gate->addend2(), 4);
        auto a = gate->answers();
        ASSERT_EQ(a[gate->answerIndex()], s) << "seed " << seed;
        ASSERT_EQ(std::set<int>(a.begin(), a.end()).size(), 3u) << "seed " << seed;
        for (int i = 0; i < 3; ++i) {
            ASSERT_GE(a[i], 1);
            ASSERT_LE(a[i], 9);
            if (i != gate->answerIndex()) {
                ASSERT_NE(a[i], s);
            }
        }
        sums.insert(s);
        slots.insert(gate->answerIndex());
    }
    EXPECT_EQ(sums, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(slots, (std::set<int>{0, 1, 2}));
}

struct GateRun {
    OutreachGame g;
    int passes = 0, cancels = 0;
    GameObject* view = nullptr;
    NumLockView* gate = nullptr;
    explicit GateRun(const std::string& lang = "en", bool withCancel = true) : g(lang) {
        std::function<void()> cancel;
        if (withCancel) cancel = [this] { ++cancels; };
        view = App::Prefab()->ShowParentGate([this] { ++passes; }, cancel);
        EXPECT_TRUE(view);
        g.Frame();
        gate = view ? view->GetComponent<NumLockView>() : nullptr;
    }
    std::string Button(int i) { return "Answer" + std::to_string(i + 1); }
    int Wrong() { return (gate->answerIndex() + 1) % 3; }
};

TEST(ParentGate, ShowsTheQuestionOnItsLabelsInTheDeviceLanguage) {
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

TEST(ParentGate, WrongAnswerShakesAndKeepsTheQuestionRightAnswerReleasedAnywherePasses) {
    GateRun r;
    ASSERT_TRUE(r.gate);
    auto question = r.gate->answers();
    int a = r.gate->addend1();
    r.g.Tap(r.Button(r.Wrong()));
    EXPECT_TRUE(r.view->GetComponent<Animator>()->IsInState("Shake"));
    r.g.Run(1.0);
    EXPECT_EQ(r.gate->answers(), question);
    EXPECT_EQ(r.gate->addend1(), a);
    EXPECT_EQ(r.passes, 0);
    ASSERT_TRUE(r.g.world().Find("NumLockView(Clone)"));

    // Pressed on the right answer, lifted somewhere else: still that button's release.
    Ref<GameObject> view(r.view);
    r.g.Press(r.g.Where(r.Button(r.gate->answerIndex())));
    EXPECT_EQ(r.passes, 0);
    r.g.Release(Vec2(5, 5));
    r.g.Run(0.4);
    EXPECT_EQ(r.passes, 0);  // the pass waits for the answer to fly home
    EXPECT_TRUE(view);
    r.g.Run(0.3);
    EXPECT_EQ(r.passes, 1);
    EXPECT_FALSE(view);
    EXPECT_EQ(r.cancels, 0);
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

TEST(ParentGate, TwoCallsOpenTwoGatesOneAboveTheOther) {
    GateRun r;
    GameObject* second = App::Prefab()->ShowParentGate([] {});
    ASSERT_TRUE(second);
    EXPECT_EQ(second->parent(), r.view->parent());
    EXPECT_NE(second, r.view);
}

TEST(ParentGate, NeedsAUIRoot) {
    TestGame bare;
    ASSERT_TRUE(bare.BootEmpty());
    LogCapture log;
    EXPECT_EQ(App::Prefab()->ShowParentGate([] {}), nullptr);
    EXPECT_TRUE(log.Contains("UI root"));
}

// As drawn: the question on the light panel, three yellow answer buttons, a red close button.
TEST(ParentGate, PictureShowsTheQuestionAndItsButtons) {
    GateRun r;
    TempDir dir;
    Picture shot = Shoot(*r.g.game, dir, "gate");
    ASSERT_GT(shot.width(), 0);
    World& w = r.g.world();
    auto yellow = [](Rgb c) { return c.r > 220 && c.g > 160 && c.b < 110; };
    for (int i = 0; i < 3; ++i) EXPECT_GT(shot.Share(ScreenRect(w, r.view->Find(r.Button(i))), yellow), 0.3f) << i;
    EXPECT_GT(shot.Share(ScreenRect(w, r.view->Find("Close")), [](Rgb c) { return c.r > 200 && c.g < 140; }), 0.3f);
    for (const char* label : {"AddNum1", "AddNum2", "HiEn"}) {
        Vec4 rect = ScreenRect(w, r.view->Find(label));
        EXPECT_GT(rect.z, 0) << label;
        EXPECT_GT(shot.Share(rect, [](Rgb c) { return !Light(c); }), 0.05f) << label;  // ink on the panel
        EXPECT_GT(shot.Share(rect, Light), 0.3f) << label;
    }
}

}  // namespace
}  // namespace sky::test
