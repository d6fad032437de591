// A scene played from its start through a touch script, frame by frame at 1/60 s, the way the
// binary plays it: the fixture of the tests that fly a whole script.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestGame.h"

namespace sky::test {

class ScriptedScene : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // `script` is a path under tests/data.
    void Start(const std::string& scene, const std::string& plane, const std::string& script) {
        Options o;
        o.scene = scene;
        o.plane = plane;
        o.inputFile = std::string(SKYHOP_TEST_DATA) + "/" + script;
        game = std::make_unique<TestGame>(std::filesystem::path{}, o);
        ASSERT_TRUE(game->host->Boot());
    }
    // Frames until run time `t` (the script's clock).
    void RunTo(double t) {
        while (frames * double(kFrame) < t - 1e-6) {
            game->host->Frame(kFrame);
            ++frames;
        }
    }

    std::unique_ptr<TestGame> game;
    long long frames = 0;
};

}  // namespace sky::test
