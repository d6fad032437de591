// Every prop and world template, woken in view and met by the plane, then torn down with its
// scene: before the plane comes, while its reaction runs and after. The callbacks of a teardown
// (a ring fading out, a relay hearing its renderer go) may add and remove components; the
// sanitizer build checks that the world survives it, and no run may log a warning on the way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/ResourceStore.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> PropTemplates() {
    std::vector<std::string> paths;
    const fs::path dir = ResourceStore::DefaultContentDir() / "resources";
    for (const char* folder : {"Prefabs/Props", "Prefabs/World"})
        for (auto& e : fs::directory_iterator(dir / folder))
            if (e.path().extension() == ".json") paths.push_back(std::string(folder) + "/" + e.path().stem().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(PropTeardown, EveryPropTornDownInViewAtAnyMoment) {
    test::TestGame game;
    ASSERT_TRUE(game.BootEmpty());
    World& world = game.world();
    constexpr float kStep = 0.02f;
    auto run = [&](double seconds) {
        for (int i = 0; i < int(seconds / kStep + 0.5); ++i) game.host->Frame(kStep);
    };
    const std::vector<std::string> templates = PropTemplates();
    ASSERT_GT(templates.size(), 30u);
    for (const std::string& path : templates) {
        // Seconds after the plane reaches the prop: not yet, during the reaction, after it.
        for (double after : {-1.0, 0.1, 1.5}) {
            SCOPED_TRACE(path + " torn down " + std::to_string(after) + " s after the plane came");
            Random::Seed(3);
            ASSERT_TRUE(world.LoadSceneNow("test_empty"));
            GameObject* camera = world.CreateObject("Main Camera");
            camera->SetTag("MainCamera");
            camera->SetPosition({0, 0, -10});
            camera->AddComponent<Camera>();
            GameObject* player = world.CreateObject("PlaneBody");
            player->SetTag("Player");
            player->SetPosition({0, -500, 0});
            auto* body = player->AddComponent<Rigidbody2D>();
            body->SetBodyType(RigidbodyType2D::Kinematic);
            body->SetGravityScale(0);
            auto* box = player->AddComponent<BoxCollider2D>();
            box->SetIsTrigger(true);
            box->SetSize(Vec2(2.8f, 1.1f));
            auto doc = world.FindTemplate(path);
            ASSERT_TRUE(doc);
            GameObject* prop = SceneLoader::Instantiate(world, *doc, nullptr, SceneLoader::TemplateFile(path));
            ASSERT_NE(prop, nullptr);
            run(0.5);
            if (after >= 0) {
                player->SetPosition(prop->position());
                run(after);
            }
            test::LogCapture log;
            ASSERT_TRUE(world.LoadSceneNow("test_empty"));
            run(0.1);
            for (auto& [level, text] : log.lines) EXPECT_LT(level, LogLevel::Warning) << text;
        }
    }
}

}  // namespace
}  // namespace sky
