// A headless game in an empty scene with a main camera at (0, 0, -10), run by the real host at
// one physics step per frame. Props are built from small object documents, as a scene would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "TestGame.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

namespace sky::test {

class PropsFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        game = std::make_unique<TestGame>();
        ASSERT_TRUE(game->BootEmpty());
        camera = world().CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->SetPosition({0, 0, -10});
        camera->AddComponent<Camera>()->fieldOfView = 60;
        Step(1);
    }

    World& world() { return game->world(); }
    Input& input() { return game->host->input(); }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) game->host->Frame(kStep);
    }
    void Run(double seconds) { Step(int(seconds / kStep + 0.5)); }
    // Builds an object (with children) from a document; ids refer within the document.
    GameObject* Make(const nlohmann::json& doc) { return SceneLoader::Instantiate(world(), doc); }
    void LookAt(float x, float y) { camera->SetPosition({x, y, -10}); }
    Vec2 ScreenOf(Vec3 p) { return Vec2(Camera::main()->WorldToScreenPoint(p)); }

    // A stand-in for the plane's collider: a kinematic box tagged "Player".
    GameObject* MakePlayer(Vec3 at) {
        return Make({{"name", "PlayerBox"}, {"tag", "Player"}, {"position", {at.x, at.y, at.z}},
                     {"components",
                      {{{"component", "Rigidbody2D"}, {"bodyType", "Kinematic"}},
                       {{"component", "BoxCollider2D"}, {"isTrigger", true}, {"size", {1, 1}}}}}});
    }

    std::unique_ptr<TestGame> game;
    GameObject* camera = nullptr;
};

}  // namespace sky::test
