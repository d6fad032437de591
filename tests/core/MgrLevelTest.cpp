// Scene changes: the eight modes for both asset sources, fades, busy window and clean-up.
#include <gtest/gtest.h>

#include "TestGame.h"
#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrBundle.h"
#include "core/MgrLevel.h"
#include "core/MgrTool.h"
#include "core/helpers/FadeScene.h"
#include "engine/core/GameObject.h"
#include "ui/UIEventListener.h"
#include "ui/UILabel.h"

namespace sky {
namespace {

// Two small scenes beside the shipped ones; bundles of every scene when asked.
class LevelTest : public ::testing::Test {
protected:
    void Start(bool bundles, bool packBundles = true) {
        // Scenes already in the folder are left alone, so a derived fixture can write its own "a"
        // first and still use this set-up.
        for (std::string name : {"a", "b"})
            if (!std::filesystem::exists(content.path() / ("scenes/" + name + ".json")))
                content.Write("scenes/" + name + ".json",
                              {{"name", name}, {"objects", nlohmann::json::array({{{"name", "Marker_" + name}}})}});
        if (bundles) {
            auto app = nlohmann::json::parse(ReadFile(content.path() / "resources/App.json").value());
            // Relies on App being the first component in the template. The asset source is read
            // when the root is made, so the edited file must be in place before the game is built.
            app["components"][0]["_AssetType"] = "Bundle";
            content.Write("resources/App.json", app);
        }
        game = std::make_unique<test::TestGame>(content.path());
        // Packing depends on `packBundles` alone: with `bundles` on and this off, the game looks
        // for bundles that do not exist, which the failure tests use.
        if (packBundles) game->host->PackBundles(content.path() / "StreamingAssets");
        // This load is recorded too, which is why the lists from ScenesLoaded() begin with "a".
        ASSERT_TRUE(game->world().LoadSceneNow("a"));
        ASSERT_TRUE(App::EnsureInstance());
    }
    MgrLevel& level() { return *App::Level(); }
    // Gives every scene load since the game was built, in order, including the passing "Loading"
    // screen.
    std::vector<std::string> ScenesLoaded() {
        std::vector<std::string> out;
        for (auto& e : game->events().Of("scene")) out.push_back(e["name"]);
        return out;
    }
    test::TestContent content;
    std::unique_ptr<test::TestGame> game;
};

TEST_F(LevelTest, SecondRequestWhileBusyIsRefusedUntilAfterTheLoad) {
    Start(false);
    EXPECT_TRUE(level().LoadLevel("b", 0, LoadMode::Default));
    // Acceptance is reported at once through the return value; a refused request is not queued,
    // since "b" is what opens below.
    EXPECT_FALSE(level().LoadLevel("a", 0, LoadMode::Default));
    game->Run(0.1);  // the scene loads at the end of the first frame
    EXPECT_EQ(game->world().activeScene().name, "b");
    EXPECT_TRUE(level().busy());
    // The runs add up to 0.25 s here and 0.35 s after the next one. The busy time ends 0.3 s after
    // a load made on the first frame, so it falls between the two checks.
    game->Run(0.15);
    EXPECT_TRUE(level().busy());
    game->Run(0.1);  // 0.3 s after the scene loaded
    EXPECT_FALSE(level().busy());
    EXPECT_TRUE(level().LoadLevel("a", 0, LoadMode::Default));
}

TEST_F(LevelTest, ResourceModesRouteToDirectFadeOrLoading) {
    Start(false);
    struct Case {
        LoadMode mode;
        std::vector<std::string> scenes;  // after "a"
    };
    // The rows depend on their order. Each starts in the scene the row before ended in, so the
    // targets alternate b, a, b, a and no row reloads the scene it is in.
    const Case cases[] = {
        {LoadMode::StreamAsync, {"b"}},        // as Default
        {LoadMode::StreamFadeAsync, {"a"}},    // as FadeAsync
        {LoadMode::LoadingStreamFadeAsync, {"Loading", "b"}},
        {LoadMode::LoadingCacheStreamFadeAsync, {"Loading", "a"}},
    };
    std::vector<std::string> expected = {"a"};
    for (const Case& c : cases) {
        // The last scene listed is the one requested; a "Loading" before it is a stop the mode
        // itself adds.
        std::string target = c.scenes.back();
        ASSERT_TRUE(level().LoadLevel(target, 0.1f, c.mode)) << int(c.mode);
        game->Run(3);
        // The event log is never cleared, so the expectation grows as well: after the third row it
        // is a, b, a, Loading, b.
        expected.insert(expected.end(), c.scenes.begin(), c.scenes.end());
        EXPECT_EQ(ScenesLoaded(), expected) << "mode " << int(c.mode);
        EXPECT_FLOAT_EQ(FadeScene::Instance()->color.a, 0.0f);  // revealed at the end
    }
}

TEST_F(LevelTest, FadeInModeLeavesTheScreenCoveredUntilTheSceneReveals) {
    Start(false);
    ASSERT_TRUE(level().LoadLevel("b", 0, LoadMode::LoadingCacheStreamFadeInAsync));
    game->Run(4);
    EXPECT_EQ(game->world().activeScene().name, "b");
    // Four seconds are ample for the whole change, so full cover here is the mode's final state
    // and not a fade still under way.
    EXPECT_FLOAT_EQ(FadeScene::Instance()->color.a, 1.0f);
    // In this mode uncovering is the new scene's job; the test does it in the scene's place. After
    // 0.2 s the fade is short of its third of a second, and after 0.4 s it is past it.
    FadeScene::FadeOut();
    game->Run(0.2);
    EXPECT_GT(FadeScene::Instance()->color.a, 0.0f);  // a third of a second to clear
    game->Run(0.2);
    EXPECT_FLOAT_EQ(FadeScene::Instance()->color.a, 0.0f);
}

TEST_F(LevelTest, FadeStandsStillUnderTimeScaleZero) {
    Start(false);
    FadeScene::FadeIn();
    game->Run(0.1);
    // Read a tenth of a second into the fade, so the value is partway and a fade that kept moving
    // would show.
    float a = FadeScene::Instance()->color.a;
    game->world().GetTime().timeScale = 0;
    game->Run(1);
    EXPECT_FLOAT_EQ(FadeScene::Instance()->color.a, a);
}

TEST_F(LevelTest, LeavingDropsDelayedCallsAudioTablesAndBundles) {
    Start(false);
    bool ran = false;
    // Due after 1 s, well inside the 3 s run below, so `ran` staying false means the call was
    // dropped and not just late.
    App::Tool()->DelayCall(1.0f, [&] { ran = true; });
    App::Audio()->PlayTracked("background_sea", true, 1, 1);
    ASSERT_EQ(App::Audio()->TrackedCount(), 1u);
    std::string leaving;
    level().OnLevelLeaving.Add([&](const std::string& n) { leaving = n; });
    ASSERT_TRUE(level().LoadLevel("b", 0, LoadMode::FadeAsync));
    game->Run(3);
    EXPECT_FALSE(ran);
    // The event carries the name of the scene being opened, not of the one being left.
    EXPECT_EQ(leaving, "b");
    EXPECT_EQ(App::Audio()->TrackedCount(), 0u);
    // The object is gone as well as the table entry: "Audio Root" belongs to the scene that was
    // unloaded.
    EXPECT_EQ(game->world().Find("Audio Root"), nullptr);
}

TEST_F(LevelTest, BundleModesFetchTheSceneBundle) {
    Start(true);
    ASSERT_TRUE(level().LoadLevel("b", 0, LoadMode::StreamAsync));
    game->Run(1);
    EXPECT_EQ(game->world().activeScene().name, "b");
    // The way back goes through "Loading" and caches the bundle. The last check expects that
    // bundle to be let go once its scene is open.
    ASSERT_TRUE(level().LoadLevel("a", 0.1f, LoadMode::LoadingCacheStreamFadeAsync));
    game->Run(4);
    EXPECT_EQ(ScenesLoaded(), (std::vector<std::string>{"a", "b", "Loading", "a"}));
    EXPECT_FALSE(App::Bundle()->IsBundleLoaded("a"));
}

TEST_F(LevelTest, MissingSceneBundleFallsBackToTheBuiltInSceneInsteadOfAWhiteScreen) {
    Start(true, false);  // no bundle files at all
    test::LogCapture log;
    // The request is still accepted, because the missing bundle shows up later, during the
    // download.
    ASSERT_TRUE(level().LoadLevel("b", 0, LoadMode::LoadingCacheStreamFadeAsync));
    game->Run(4);
    EXPECT_TRUE(log.Contains("b.bundle"));  // the download's own error is logged
    EXPECT_EQ(game->world().activeScene().name, "b");
    EXPECT_FLOAT_EQ(FadeScene::Instance()->color.a, 0.0f);
    game->Run(0.5);
    EXPECT_FALSE(level().busy());
}

TEST_F(LevelTest, WidgetsOfObjectsThatSurviveTheLoadStay) {
    Start(false);
    GameObject* kept = game->world().CreateObject("Kept");
    game->world().DontDestroyOnLoad(kept);
    Ref<UILabel> label(kept->AddComponent<UILabel>());
    Ref<UIEventListener> listener(kept->AddComponent<UIEventListener>());
    // The same kind of component sits on an object of the scene being left, so the test can tell a
    // clean-up by lifetime from one that takes every listener.
    Ref<UIEventListener> old(game->world().Find("Marker_a")->AddComponent<UIEventListener>());
    ASSERT_TRUE(level().LoadLevel("b", 0, LoadMode::FadeAsync));
    // This moment matters: the clean-up on leaving must have removed `old` by itself, before the
    // scene's unloading could do so.
    game->Run(0.35);  // covered and left, the next scene not yet loaded
    EXPECT_FALSE(old);
    game->Run(2);
    EXPECT_EQ(game->world().activeScene().name, "b");
    EXPECT_TRUE(label);
    EXPECT_TRUE(listener);
}

// Requests whose scene can't be opened, in every mode and from both asset sources.
class LevelFailureTest : public LevelTest, public ::testing::WithParamInterface<bool> {
protected:
    void StartWithScreens(bool withTitle) {
        content.Write("scenes/title.json",
                      {{"name", "title"}, {"objects", nlohmann::json::array({{{"name", "Marker_title"}}})}});
        // Removed after the write, so no title is left whether or not the content folder came with
        // one.
        if (!withTitle) std::filesystem::remove(content.path() / "scenes/title.json");
        // The current screen: a widget and a back-key handler, as the menus have.
        content.Write("scenes/a.json",
                      {{"name", "a"},
                       {"objects", nlohmann::json::array(
                                       {{{"name", "Marker_a"},
                                         {"components", nlohmann::json::array({{{"component", "UIEventListener"}}})}},
                                        {{"name", "BackKey"},
                                         {"components", nlohmann::json::array({{{"component", "QuitApp"}}})}}})}});
        Start(GetParam(), false);  // no bundle files: every bundle download fails
    }
    void Settle() {
        // Waits up to 600 frames, about 10 s, and returns even if the loader is still busy;
        // callers that care check busy() afterwards.
        for (int i = 0; i < 600 && level().busy(); ++i) game->Run(1.0 / 60);
    }
    // From a fresh "a", a request for `scene` in `mode` ends on the title, uncovered, with the
    // loader free again.
    void ExpectTitleAfter(const std::string& scene, LoadMode mode) {
        ASSERT_TRUE(game->world().LoadSceneNow("a"));
        // The previous request may still be in its busy time, and a LoadLevel made then would be
        // refused.
        Settle();
        ASSERT_TRUE(level().LoadLevel(scene, 0.1f, mode)) << int(mode);
        game->Run(4);
        EXPECT_EQ(game->world().activeScene().name, "title") << scene << ", mode " << int(mode);
        EXPECT_FLOAT_EQ(FadeScene::Instance()->color.a, 0.0f) << scene << ", mode " << int(mode);
        Settle();
        EXPECT_FALSE(level().busy()) << scene << ", mode " << int(mode);
    }
    // Every mode is run in one test, so the same game also goes through failure after failure
    // without a restart.
    static constexpr LoadMode kModes[] = {
        LoadMode::Default, LoadMode::FadeAsync, LoadMode::StreamAsync, LoadMode::StreamFadeAsync,
        LoadMode::LoadingFadeAsync, LoadMode::LoadingStreamFadeAsync, LoadMode::LoadingCacheStreamFadeAsync,
        LoadMode::LoadingCacheStreamFadeInAsync};
};

TEST_P(LevelFailureTest, AnUnloadableSceneOpensTheTitleAndTheLoaderGoesOn) {
    StartWithScreens(true);
    for (LoadMode mode : kModes) {
        ExpectTitleAfter("nowhere", mode);
        // A good request straight after the failure shows that the loader was really freed and not
        // left in a half-finished state.
        ASSERT_TRUE(level().LoadLevel("b", 0, mode)) << int(mode);
        game->Run(4);
        EXPECT_EQ(game->world().activeScene().name, "b") << "mode " << int(mode);
        Settle();
    }
}

TEST_P(LevelFailureTest, WhenNothingCanOpenTheCurrentScreenStaysAsItWas) {
    StartWithScreens(false);
    for (LoadMode mode : kModes) {
        ASSERT_TRUE(game->world().LoadSceneNow("a"));
        Settle();
        // Counted after the reload of "a", so an unchanged size means the failed request opened
        // nothing at all.
        std::size_t before = ScenesLoaded().size();
        bool ran = false;
        // Due at 2 s and checked after 3 s. Leaving a scene cancels delayed calls, so this one
        // running proves that the leave never took place.
        App::Tool()->DelayCall(2, [&] { ran = true; });
        ASSERT_TRUE(level().LoadLevel("nowhere", 0.1f, mode)) << int(mode);
        game->Run(3);
        EXPECT_EQ(ScenesLoaded().size(), before) << "mode " << int(mode);  // not even "Loading"
        EXPECT_EQ(game->world().activeScene().name, "a");
        EXPECT_NE(game->world().FindObjectOfType<UIEventListener>(), nullptr) << "mode " << int(mode);
        EXPECT_NE(game->world().Find("BackKey"), nullptr) << "mode " << int(mode);  // active again
        EXPECT_TRUE(ran) << "mode " << int(mode);
        EXPECT_FLOAT_EQ(FadeScene::Instance()->color.a, 0.0f) << "mode " << int(mode);
        EXPECT_FALSE(level().busy()) << "mode " << int(mode);
    }
}

TEST_P(LevelFailureTest, ASceneThatFailsAfterTheLeaveStillEndsOnTheTitle) {
    StartWithScreens(true);
    // A scene that is there when the request is settled and gone when it is read.
    auto calls = std::make_shared<int>(0);
    // The source in use is copied into the lambda before being replaced, so other names are still
    // served. The counter is shared, because the test has to reset it after the lambda has been
    // handed over.
    game->world().SetSceneSource([calls, previous = game->world().sceneSource()](std::string_view name) {
        if (name != "flaky") return previous(name);
        // The first read of "flaky" gets b's content, so the request passes its check; the second
        // and later reads get nothing.
        return ++*calls == 1 ? previous("b") : nullptr;
    });
    // The counter goes back to 0 for each mode. Without that, "flaky" would be missing from the
    // first read on, which is the case the tests above already cover.
    for (LoadMode mode : kModes) {
        *calls = 0;
        ExpectTitleAfter("flaky", mode);
    }
}

// Bool() yields false and true, which GetParam() passes to Start as the asset source; the lambda
// turns them into readable test name endings.
INSTANTIATE_TEST_SUITE_P(BothSources, LevelFailureTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Bundles" : "Resources"; });

}  // namespace
}  // namespace sky
