// Resource folders, asset bundles and object templates.
#include <gtest/gtest.h>

#include "TestGame.h"
#include "core/App.h"
#include "core/MgrBundle.h"
#include "core/MgrPrefab.h"
#include "core/MgrResource.h"
#include "core/MgrScene.h"
#include "core/MgrTool.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"

namespace sky {
namespace {

// Has a MgrScene but no sprite renderer. Spawning a copy therefore wakes a scene controller, and
// asking it for a sprite finds none.
nlohmann::json BoxTemplate(const std::string& name) {
    return {{"name", name}, {"components", nlohmann::json::array({{{"component", "MgrScene"}}})}};
}

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        content.Write("resources/Prefabs/Box.json", BoxTemplate("Box"));
        content.Write("resources/Prefabs/Big Box.json", BoxTemplate("Big Box"));
        // Bundles of both templates, as the packer writes them.
        for (std::string name : {"Box", "Big Box"}) {
            // The bundled documents have " from bundle" in their name while the loose files do
            // not, so a test can read off which source an object came from.
            auto asset = std::make_shared<Asset>();
            asset->kind = AssetKind::Template;
            asset->document = std::make_shared<const nlohmann::json>(BoxTemplate(name + " from bundle"));
            // The file is named by the escaped key, but the asset inside keeps its plain name:
            // "Big Box" is stored in a file starting "Big+Box".
            content.Write("StreamingAssets/" + AssetBundle::KeyFor(name) + AssetBundle::kSuffix,
                          AssetBundle::Pack(name, {{name, asset}}));
        }
        game = std::make_unique<test::TestGame>(content.path());
        ASSERT_TRUE(game->BootEmpty());
    }
    // Runs a routine on the bundle manager to its end (or until the time runs out).
    void RunToEnd(Routine r) {
        auto h = App::Bundle()->StartRoutine(std::move(r));
        // Stops after 300 frames, about 5 s, so a routine that hangs fails the test's own checks
        // instead of blocking it.
        for (int i = 0; i < 300 && h && !h->finished; ++i) game->Run(1.0 / 60);
    }
    test::TestContent content;
    std::unique_ptr<test::TestGame> game;
};

TEST_F(BundleTest, ResourceRootsAddTheirFolder) {
    MgrResource* r = App::Resource();
    EXPECT_NE(r->Load("Box", ResourceRoot::PrefabRoot), nullptr);
    // The same name without the folder finds nothing, so PrefabRoot adds "Prefabs/" and Root adds
    // nothing.
    EXPECT_EQ(r->Load("Box", ResourceRoot::Root), nullptr);
    EXPECT_NE(r->Load("Prefabs/Box", ResourceRoot::Root), nullptr);
    // A root outside the enum's values gives null instead of falling back to one of the known
    // folders.
    EXPECT_EQ(r->Load("Box", static_cast<ResourceRoot>(9)), nullptr);
    EXPECT_EQ(r->Load("../App", ResourceRoot::PrefabRoot), nullptr);  // stays inside the store
}

TEST_F(BundleTest, BundleLocationFollowsThePlatform) {
    std::string path = game->host->platform().streamingAssetsPath.string();
    EXPECT_EQ(App::Bundle()->LocationOf("e_01"), "file://" + path + "/e_01" + AssetBundle::kSuffix);
    game->host->platform().SetPlatform(RuntimePlatform::Android);
    GameObject* o = game->world().CreateObject("Other");
    auto* android = o->AddComponent<MgrBundle>();
    game->Run(0.05);
    EXPECT_EQ(android->LocationOf("e_01"), path + "/e_01" + AssetBundle::kSuffix);
}

TEST_F(BundleTest, LoadAssetHandsTheAssetOverAndUnloadsAfter) {
    std::shared_ptr<Asset> got;
    // The arguments name the bundle first and the asset inside it second. The final true asks for
    // the bundle to be unloaded once the asset is handed over, and the asset must outlive that.
    RunToEnd(App::Bundle()->LoadAsset("Box", "Box", [&](std::shared_ptr<Asset> a) { got = a; }, true));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->document->value("name", ""), "Box from bundle");
    EXPECT_FALSE(App::Bundle()->IsBundleLoaded("Box"));
    // Kept when asked to, until all bundles go.
    got.reset();
    RunToEnd(App::Bundle()->LoadAssetAsyncCached("Box", "Box", [&](std::shared_ptr<Asset> a) { got = a; }, false));
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(App::Bundle()->IsBundleLoaded("Box"));
    // The false above kept the bundle loaded, so this call is what releases it.
    App::Bundle()->UnloadAllBundles(true);
    EXPECT_FALSE(App::Bundle()->IsBundleLoaded("Box"));
    App::Bundle()->UnloadAllBundles(true);  // nothing held: nothing happens
}

TEST_F(BundleTest, MissingBundleOrAssetNeverCallsBack) {
    test::LogCapture log;
    bool called = false;
    RunToEnd(App::Bundle()->LoadAsset("Nope", "Nope", [&](auto) { called = true; }, true));
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Contains("Nope"));  // the download's own error text names the file
    // Here the bundle exists and opens but holds no asset called "Other", which must end as
    // quietly as a missing file.
    RunToEnd(App::Bundle()->LoadAsset("Box", "Other", [&](auto) { called = true; }, true));
    EXPECT_FALSE(called);
}

TEST_F(BundleTest, SpawnPlacesTheCopyUnderItsParentOrInTheWorld) {
    GameObject* parent = game->world().CreateObject("Parent");
    parent->SetPosition({10, 0, 0});
    GameObject* spawned = nullptr;
    // With a parent the position is local: (1, 2, 0) under a parent at (10, 0, 0). The overload
    // without a parent, further down, takes the same vector as a world position.
    App::Prefab()->Spawn(parent, "Box", Vec3(1, 2, 0), [&](GameObject* o) { spawned = o; });
    ASSERT_NE(spawned, nullptr);  // resource path: before Spawn returns
    EXPECT_EQ(spawned->parent(), parent);
    EXPECT_EQ(spawned->localPosition(), Vec3(1, 2, 0));
    EXPECT_EQ(spawned->name(), "Box(Clone)");
    App::Prefab()->Spawn("Box", Vec3(1, 2, 0), [&](GameObject* o) { spawned = o; });
    EXPECT_EQ(spawned->parent(), nullptr);
    EXPECT_EQ(spawned->position(), Vec3(1, 2, 0));
    bool called = false;
    App::Prefab()->Spawn("NoSuchThing", Vec3(0), [&](GameObject*) { called = true; });
    // The template exists, so the silence comes from the source value, which is none of
    // PrefabSource's.
    App::Prefab()->Spawn("Box", Vec3(0), [&](GameObject*) { called = true; }, static_cast<PrefabSource>(7));
    EXPECT_FALSE(called);
}

TEST_F(BundleTest, BundleSpawnArrivesLaterFromTheEscapedKey) {
    EXPECT_EQ(AssetBundle::KeyFor("Big Box"), "Big+Box");
    // A space becomes "+", and other special characters become their hex code without a percent
    // sign: "/" gives 2f and "%" gives 25.
    EXPECT_EQ(AssetBundle::KeyFor("Plane/a b%"), "Plane2fa+b25");
    GameObject* spawned = nullptr;
    App::Prefab()->Spawn("Big Box", Vec3(0), [&](GameObject* o) { spawned = o; }, PrefabSource::Bundle);
    // Unlike the resource path, the bundle path calls back on a later frame, so callers cannot use
    // the object straight after Spawn.
    EXPECT_EQ(spawned, nullptr);
    for (int i = 0; i < 120 && !spawned; ++i) game->Run(1.0 / 60);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->name(), "Big Box from bundle(Clone)");
}

TEST_F(BundleTest, TwoLoadsFromOneBundleAtOnceBothArrive) {
    int loaded = 0;
    std::vector<GameObject*> spawned;
    auto count = [&](std::shared_ptr<Asset>) { ++loaded; };
    // Both routines ask for the bundle to be unloaded afterwards. Whichever ends first must not
    // take it away from the other, so the two loads have to share it.
    auto h1 = App::Bundle()->StartRoutine(App::Bundle()->LoadAsset("Box", "Box", count, true));
    auto h2 = App::Bundle()->StartRoutine(App::Bundle()->LoadAssetAsync("Box", "Box", count, true));
    App::Prefab()->Spawn("Big Box", Vec3(0), [&](GameObject* o) { spawned.push_back(o); }, PrefabSource::Bundle);
    App::Prefab()->Spawn("Big Box", Vec3(0), [&](GameObject* o) { spawned.push_back(o); }, PrefabSource::Bundle);
    for (int i = 0; i < 120 && (loaded < 2 || spawned.size() < 2); ++i) game->Run(1.0 / 60);
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(spawned.size(), 2u);
    // The callbacks may run just before the bundles are released, so a few more frames pass before
    // that is checked.
    game->Run(0.1);
    EXPECT_FALSE(App::Bundle()->IsBundleLoaded("Box"));  // let go once the last load is done
    EXPECT_FALSE(App::Bundle()->IsBundleLoaded("Big+Box"));
}

TEST_F(BundleTest, LoadSpriteHandsOverTheTemplatesPictureWithoutWakingIt) {
    // A woken copy would register its scene controller in place of this one.
    nlohmann::json coin = {{"name", "Coin"},
                           {"components", nlohmann::json::array({{{"component", "SpriteRenderer"}, {"sprite", "Textures/coin"}},
                                                                 {{"component", "MgrScene"}}})}};
    content.Write("resources/Prefabs/Coin.json", coin);
    auto asset = std::make_shared<Asset>();
    asset->kind = AssetKind::Template;
    // Changed after the loose file is written and before the document is copied for packing, so
    // the two sources give different pictures for the same name.
    coin["components"][0]["sprite"] = "Textures/coin_bundle";
    asset->document = std::make_shared<const nlohmann::json>(coin);
    content.Write("StreamingAssets/Coin.bundle", AssetBundle::Pack("Coin", {{"Coin", asset}}));
    struct Case {
        std::string name;
        PrefabSource source;
        std::string sprite;  // empty: no call
    };
    const Case cases[] = {
        {"Coin", PrefabSource::Resources, "Textures/coin"},
        {"Coin", PrefabSource::Bundle, "Textures/coin_bundle"},
        {"Box", PrefabSource::Resources, ""},  // no sprite renderer
        {"Box", PrefabSource::Bundle, ""},
        {"Nothing", PrefabSource::Resources, ""},
    };
    // Taken before any load, as the yardstick: a woken copy's MgrScene would replace it.
    MgrScene* controller = App::Scene();
    for (const Case& c : cases) {
        // A list rather than a single string, so that a callback made twice fails as well as one
        // not made.
        std::vector<std::string> got;
        App::Prefab()->LoadSprite(c.name, [&](const std::string& s) { got.push_back(s); }, c.source);
        // Gives the bundle rows time to arrive, and gives the rows that expect no call time to
        // make a wrong one.
        game->Run(0.5);
        if (c.sprite.empty()) EXPECT_TRUE(got.empty()) << c.name;
        else EXPECT_EQ(got, std::vector<std::string>{c.sprite}) << c.name;
        EXPECT_EQ(game->world().Find(c.name + "(Clone)"), nullptr);
        EXPECT_EQ(App::Scene(), controller) << "a copy woke";
    }
}

TEST_F(BundleTest, DestroyLaterAtOnceOrCancelledByTheSceneChange) {
    Ref<GameObject> now(game->world().CreateObject("Now"));
    Ref<GameObject> later(game->world().CreateObject("Later"));
    // A delay of 0 takes effect by the next frame, while the 2 s one is still waiting when it is
    // cancelled.
    App::Prefab()->DestroyLater(now, 0);
    App::Prefab()->DestroyLater(later, 2);
    game->Run(1.0 / 60);
    EXPECT_FALSE(now);
    EXPECT_TRUE(later);
    App::Tool()->CancelAllDelays();  // what a scene change does first
    // Well past the 2 s, so the object still being there means the destruction was cancelled and
    // not merely postponed.
    game->Run(2.5);
    EXPECT_TRUE(later);
}

}  // namespace
}  // namespace sky
