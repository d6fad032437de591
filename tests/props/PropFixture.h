// A small stage for scenery props, run by the real host: a main camera the test moves around, a
// plane's "Player" collider (with its bag beside it) and an untagged stranger, both kinematic
// triggers the test puts where it wants. One physics step per frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "TestGame.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

namespace sky::test {

class PropFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;
    static inline const Vec3 kAway{0, -500, 0};

    void SetUp() override {
        Random::Seed(7);
        Options o;
        o.width = screenWidth;
        o.height = screenHeight;
        game = std::make_unique<TestGame>(std::filesystem::path{}, o);
        ASSERT_TRUE(game->BootEmpty());
        camera = world().CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        LookAt(Vec3(2000, 0, 0));
        map = world().CreateObject("Map");
        GameObject* planeRoot = world().CreateObject("Plane");
        plane = MakeCollider("PlaneBody", planeRoot, "Player");
        bag = world().CreateObject("PlaneBag", planeRoot);
        stranger = MakeCollider("Stranger", nullptr, "Untagged");
        Step(1);
    }

    // A prop at work logs nothing worse than information.
    void TearDown() override {
        for (auto& [level, text] : log.lines) EXPECT_EQ(level, LogLevel::Info) << text;
    }

    World& world() { return game->world(); }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) game->host->Frame(kStep);
    }
    void Run(double seconds) { Step(int(seconds / kStep + 0.5)); }

    // The camera 10 units in front of a point (the view is then about 11.5 units high).
    void LookAt(Vec3 p) { camera->SetPosition(Vec3(p.x, p.y, -10)); }
    void LookAway() { LookAt(Vec3(2000, 0, 0)); }

    // A copy of "Prefabs/Props/<name>" under the map, its root at `at`.
    GameObject* Place(const std::string& name, Vec3 at) {
        auto doc = world().FindTemplate("Prefabs/Props/" + name);
        EXPECT_TRUE(doc) << name;
        if (!doc) return nullptr;
        GameObject* o = SceneLoader::Instantiate(world(), *doc, map);
        o->SetPosition(at);
        return o;
    }

    // With SKYHOP_SHOT_DIR set, the next frame as <name>.png there, for looking at the art.
    void Shot(const std::string& name) {
        const char* dir = std::getenv("SKYHOP_SHOT_DIR");
        if (!dir) return;
        game->host->Screenshot((std::filesystem::path(dir) / (name + ".png")).string());
        Step(1);
    }

    // Sounds started so far named `base` or `base` followed by a number (its variants).
    int Sounds(const std::string& base) {
        int n = 0;
        for (auto& e : game->events().Of("sound")) {
            std::string name = e.value("name", "");
            if (name.rfind(base, 0) != 0) continue;
            if (name.find_first_not_of("0123456789", base.size()) == std::string::npos) ++n;
        }
        return n;
    }

    int screenWidth = 1280, screenHeight = 720;  // set in a constructor to change the screen
    LogCapture log;
    std::unique_ptr<TestGame> game;
    GameObject* camera = nullptr;
    GameObject* map = nullptr;
    GameObject* plane = nullptr;
    GameObject* bag = nullptr;
    GameObject* stranger = nullptr;

private:
    GameObject* MakeCollider(const std::string& name, GameObject* parent, const std::string& tag) {
        GameObject* o = world().CreateObject(name, parent);
        o->SetTag(tag);
        o->SetPosition(kAway);
        auto* body = o->AddComponent<Rigidbody2D>();
        body->SetBodyType(RigidbodyType2D::Kinematic);
        body->SetGravityScale(0);
        auto* box = o->AddComponent<BoxCollider2D>();
        box->SetIsTrigger(true);
        box->SetSize(Vec2(2.8f, 1.1f));
        return o;
    }
};

}  // namespace sky::test
