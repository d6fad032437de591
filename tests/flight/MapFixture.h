// A map scene ("e_01" unless told) with its director, runway and plane, run by the real host at
// one physics step per frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestGame.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "flight/PlaneRunwayManage.h"
#include "flight/PlayerPlane.h"
#include "flight/SceneManage.h"

namespace sky::test {

// Boots a map and keeps pointers to its main objects for a test, which must call Open first, since
// stepping and world access go through the game created there.
class MapFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    void Open(const std::string& scene = "e_01", const std::string& planeName = "playerplane_b") {
        Options o;
        o.scene = scene;
        o.map = scene;
        o.plane = planeName;
        game = std::make_unique<TestGame>(std::filesystem::path{}, o);
        ASSERT_TRUE(game->host->Boot());
        Step(1);
        director = world().FindObjectOfType<SceneManage>();
        ASSERT_NE(director, nullptr);
        runway = world().FindObjectOfType<PlaneRunwayManage>();
        ASSERT_NE(runway, nullptr);
        // Not asserted, unlike the director and runway, so plane may still be null after Open; a
        // test that needs it checks for itself, as RunwayTest does in SetUp.
        plane = world().FindObjectOfType<PlayerPlane>();
    }

    World& world() { return game->world(); }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) game->host->Frame(kStep);
    }
    // Adding 0.5 rounds to the nearest whole frame: 0.3 seconds gives 15, and a quotient just
    // under a whole number doesn't lose a frame.
    void Run(double seconds) { Step(int(seconds / kStep + 0.5)); }
    GameObject* cameraObject() { return Camera::main()->gameObject(); }

    std::unique_ptr<TestGame> game;
    SceneManage* director = nullptr;
    PlaneRunwayManage* runway = nullptr;
    PlayerPlane* plane = nullptr;
};

}  // namespace sky::test
