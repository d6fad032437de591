// The application root: made once from its template, seven managers, first-run flag, scene
// controllers.
#include <gtest/gtest.h>

#include "TestGame.h"
#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrBundle.h"
#include "core/MgrData.h"
#include "core/MgrLevel.h"
#include "core/MgrPrefab.h"
#include "core/MgrResource.h"
#include "core/MgrScene.h"
#include "core/MgrTool.h"
#include "core/helpers/FadeScene.h"
#include "core/helpers/MyData.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "flight/DinosaurPilot.h"
#include "gestures/GestureInput.h"
#include "ui/UIRoot.h"

namespace sky {
namespace {

using test::TestContent;
using test::TestGame;

// Looks at scene roots alone, so a child called "App" would not be counted. The first test expects
// 1 for a root that lives in the persistent scene, so LoadedScenes has to cover that scene too.
int CountNamed(World& w, const std::string& name) {
    int n = 0;
    for (Scene* s : w.LoadedScenes())
        for (GameObject* root : s->roots)
            if (root->name() == name) ++n;
    return n;
}

TEST(AppTest, FirstAccessorMakesOneRootWithSevenManagers) {
    TestGame game;
    ASSERT_TRUE(game.world().LoadSceneNow("splash"));
    MgrAudio* audio = App::Audio();  // whichever manager is asked first
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(CountNamed(game.world(), "App"), 1);
    App* app = App::Instance();
    EXPECT_EQ(app->gameObject()->name(), "App");
    EXPECT_EQ(app->gameObject()->scene(), &game.world().persistentScene());
    // The element type is spelled out because the accessors return pointers to different classes,
    // and a plain braced list of those has no common type to deduce.
    for (Component* m : std::initializer_list<Component*>{App::Tool(), App::Data(), App::Resource(), App::Bundle(),
                                                         App::Audio(), App::Prefab(), App::Level()}) {
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->gameObject()->IsChildOf(app->gameObject()));
    }
    // The template carries MgrAudio and MgrData; the rest get children named after their type.
    EXPECT_EQ(audio->gameObject()->name(), "MgrAudio");
    EXPECT_EQ(App::Tool()->gameObject()->name(), "MgrTool");
    // IsChildOf above would also accept a manager nested deeper; this pins MgrLevel directly under
    // the root.
    EXPECT_EQ(App::Level()->gameObject()->parent(), app->gameObject());
    EXPECT_NE(GestureInput::Instance(), nullptr);  // spawned from _FingerGesture
    EXPECT_EQ(App::Data()->_InAppTitleRateOpenNum, 0);
    EXPECT_EQ(App::Data()->_InAppSelectLevelRateOpenNum, 0);
}

TEST(AppTest, ManagersOnTheRootItselfAreReused) {
    TestContent content;
    // This template replaces the shipped one and has to be in the content folder before TestGame
    // is built on it. MgrAudio sits on the root itself and MgrData on a child, so both ways of
    // finding an existing manager are offered.
    content.Write("resources/App.json", nlohmann::json::parse(R"({
        "name": "App", "components": [ { "component": "App" }, { "component": "MgrAudio" } ],
        "children": [ { "name": "MgrData", "components": [ { "component": "MgrData" } ] } ] })"));
    TestGame game(content.path());
    game.world().LoadSceneNow("splash");
    ASSERT_NE(App::Audio(), nullptr);
    EXPECT_EQ(App::Audio()->gameObject(), App::Instance()->gameObject());
    // A root that looked for managers among its children alone would have added a second MgrAudio
    // here.
    EXPECT_EQ(App::Instance()->gameObject()->Find("MgrAudio"), nullptr);
}

TEST(AppTest, SameManagersAfterASceneChangeAndControllersComeAndGo) {
    TestGame game;
    game.world().LoadSceneNow("splash");
    MgrTool* tool = App::Tool();
    // The expected object name "MgrScene" shows that splash brings no controller of its own and
    // that asking for one makes a plain one.
    MgrScene* bare = App::Scene();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->gameObject()->name(), "MgrScene");
    EXPECT_EQ(App::Scene(), bare);  // asked again in the same scene
    game.world().LoadSceneNow("Loading");
    // The manager lives under the root in the persistent scene, so the pointer taken before the
    // load must still be the current one.
    EXPECT_EQ(App::Tool(), tool);
    MgrScene* next = App::Scene();
    EXPECT_NE(next, nullptr);
    // The scene is checked as well as the pointer: a controller left over from splash would be
    // non-null too, but would not belong to "Loading".
    EXPECT_EQ(next->gameObject()->scene()->name, "Loading");
}

TEST(AppTest, SceneControllerRegistersBeforeAnythingStarts) {
    TestContent content;
    content.Write("scenes/mapx.json", nlohmann::json::parse(R"({ "name": "mapx", "objects": [
        { "name": "Ctl", "components": [ { "component": "MS_EXP" } ] } ] })"));
    TestGame game(content.path());
    game.world().LoadSceneNow("splash");
    // The root is made before mapx loads, so the scene's controller finds an App to register with
    // as soon as it wakes. No frame is run between the load and the check.
    App::EnsureInstance();
    game.world().LoadSceneNow("mapx");
    ASSERT_NE(App::Scene(), nullptr);
    EXPECT_STREQ(App::Scene()->TypeName(), "MS_EXP");
    // Going back to splash must drop the MS_EXP registration along with its scene; a stale one
    // would still report that type name.
    game.world().LoadSceneNow("splash");
    EXPECT_STRNE(App::Scene()->TypeName(), "MS_EXP");
}

TEST(AppTest, EmptyControllerIsRefused) {
    TestGame game;
    game.world().LoadSceneNow("splash");
    MgrScene* current = App::Scene();
    // The capture starts after the controller has been made, so the message checked below comes
    // from the SetScene call.
    test::LogCapture log;
    App::SetScene(nullptr);
    EXPECT_TRUE(log.Contains("MgrScene Error!"));
    // A refused null leaves the earlier registration in place instead of clearing it.
    EXPECT_EQ(App::Scene(), current);
}

TEST(AppTest, FirstRunOnlyOnTheFirstLaunchOfADataFolder) {
    test::TempDir data;
    Options o;
    // Both runs get the same folder, which is what makes the second one a later launch. The inner
    // scopes matter: the first game is destroyed, and whatever it saves is on disk, before the
    // second is built.
    o.dataDir = data.path().string();
    {
        TestGame game({}, o);
        ASSERT_TRUE(game.host->Boot());
        EXPECT_TRUE(App::FirstRun);
    }
    {
        TestGame game({}, o);
        ASSERT_TRUE(game.host->Boot());
        // FirstRun is read through the class, not through an object, so this also shows that the
        // second boot sets it afresh instead of keeping the first run's true.
        EXPECT_FALSE(App::FirstRun);
    }
}

TEST(AppTest, MobileBuildsRunAtSixtyFrames) {
    TestGame game;
    game.world().LoadSceneNow("splash");
    // The platform is switched before the root is asked for, because the root's set-up is where
    // the frame rate is expected to be chosen.
    game.host->platform().SetPlatform(RuntimePlatform::Android);
    App::EnsureInstance();
    EXPECT_EQ(game.host->platform().targetFrameRate, 60);
}

TEST(AppTest, SecondRootPlacedInASceneGivesWay) {
    TestContent content;
    content.Write("scenes/withroot.json", nlohmann::json::parse(R"({ "name": "withroot", "objects": [
        { "name": "StrayApp", "components": [ { "component": "App" } ] } ] })"));
    TestGame game(content.path());
    game.world().LoadSceneNow("splash");
    App* first = App::Instance();
    MgrTool* tool = App::Tool();
    game.world().LoadSceneNow("withroot");
    // A few frames pass before the look-up below, so that a destruction put off to the end of a
    // frame has been carried out.
    game.Run(0.1);
    EXPECT_EQ(App::Instance(), first);
    // The stray root must not build managers of its own or take over the existing ones while it is
    // briefly awake.
    EXPECT_EQ(App::Tool(), tool);
    EXPECT_EQ(game.world().Find("StrayApp"), nullptr);
}

// Two runs alive at once (the newer one current): each has its own root, managers and gesture
// recognizer, and the older one gets its own back when the newer one ends.
TEST(AppTest, EachRunKeepsItsOwnRootAndRecognizer) {
    TestGame first;
    ASSERT_TRUE(first.BootEmpty());
    App* firstApp = App::Instance();
    GestureInput* firstInput = GestureInput::Instance();
    ASSERT_NE(firstInput, nullptr);
    {
        // The inner scope decides who is current: while `second` lives the static accessors answer
        // for it, and its destructor has to hand them back to `first`.
        TestGame second;
        ASSERT_TRUE(second.BootEmpty());
        second.Run(0.1);
        for (Component* c : std::initializer_list<Component*>{App::Instance(), App::Tool(), App::Level(),
                                                             App::Scene(), GestureInput::Instance()}) {
            ASSERT_NE(c, nullptr);
            // Non-null is not enough, since the older run's objects are alive too; each component
            // has to belong to the newer world.
            EXPECT_EQ(&c->world(), &second.world()) << c->TypeName();
        }
    }
    EXPECT_EQ(App::Instance(), firstApp);
    EXPECT_EQ(GestureInput::Instance(), firstInput);
    EXPECT_EQ(&App::Tool()->world(), &first.world());
}

// What the game keeps per run is per world: the chosen map and plane, the fade, the parent of the
// sound objects, the pilot the props react to, and the UI roots' places. A second run alive at
// once neither sees nor moves the first one's.
TEST(AppTest, TwoRunsShareNoneOfTheirState) {
    struct Run {
        TestGame game;
        UIRoot* ui = nullptr;
        DinosaurPilot* pilot = nullptr;
        FadeScene* fade = nullptr;
        // Returns void because ASSERT_TRUE needs that. A failed boot ends Start alone, and the
        // test body carries on.
        void Start(const std::string& map) {
            ASSERT_TRUE(game.BootEmpty());
            MyData::Of(game.world()).mapName = map;
            ui = game.world().CreateObject("UI Root")->AddComponent<UIRoot>();
            pilot = game.world().CreateObject("Pilot")->AddComponent<DinosaurPilot>();
            // Instance() takes no world and answers for the current run, so the fade is fetched
            // here, while this run is the newest.
            fade = FadeScene::Instance();
            // Playing a sound is what brings "Audio Root" into being, which SoundRoot() then looks
            // up.
            App::Audio()->PlayOnce("press_plane");
            game.Run(0.05);
        }
        GameObject* SoundRoot() { return game.world().Find("Audio Root"); }
    };
    Run first;
    first.Start("e_02");
    ASSERT_NE(first.SoundRoot(), nullptr);
    {
        Run second;
        second.Start("e_05");
        for (Run* run : {&first, &second}) {
            World& w = run->game.world();
            // The pilot is asked for by world, so the older run can be checked while the newer one
            // is current.
            EXPECT_EQ(DinosaurPilot::Instance(w), run->pilot);
            EXPECT_EQ(&run->fade->world(), &w);
            // Each world holds a single UIRoot, so both belong at kOrigin. If places were handed
            // out across worlds, the second root would be moved aside.
            EXPECT_EQ(run->ui->gameObject()->position(), UIRoot::kOrigin);
            ASSERT_NE(run->SoundRoot(), nullptr);
            // The loop also passes when the short sound has already been removed; what it rules
            // out is a sound hung under the other run's root.
            for (GameObject* sound : run->SoundRoot()->children()) EXPECT_EQ(&sound->world(), &w);
        }
        EXPECT_NE(first.fade, second.fade);
        EXPECT_EQ(MyData::Of(first.game.world()).mapName, "e_02");
        EXPECT_EQ(MyData::Of(second.game.world()).mapName, "e_05");
    }
    EXPECT_EQ(FadeScene::Instance(), first.fade);
    EXPECT_EQ(DinosaurPilot::Instance(first.game.world()), first.pilot);
}

TEST(AppTest, ChannelFromTheCommandLineReplacesTheTemplates) {
    Options o;
    // The option has to be set before the game is built from it; Boot then lets it override the
    // channel written in the App template.
    o.channel = "ApplePay";
    TestGame game({}, o);
    ASSERT_TRUE(game.host->Boot());
    EXPECT_EQ(App::Instance()->_ExportType, StoreChannel::ApplePay);
    // RateUrl follows the channel in force, so the replaced channel also changes which of the
    // template's addresses is returned.
    EXPECT_EQ(App::Instance()->RateUrl(), App::Instance()->_RateUrlApplePay);
}

TEST(AppTest, GesturesComeBackOnAfterEverySceneLoad) {
    TestGame game;
    ASSERT_TRUE(game.host->Boot());
    App::Tool()->DisableGestures(true);
    // Guards the test itself: without gestures really being off, the last check would pass for no
    // reason.
    ASSERT_FALSE(GestureInput::Instance()->enabled());
    game.world().LoadSceneNow("Loading");
    EXPECT_TRUE(GestureInput::Instance()->enabled());
}

}  // namespace
}  // namespace sky
