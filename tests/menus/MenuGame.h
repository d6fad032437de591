// A headless game started in one menu scene, with taps and drags by object name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestGame.h"
#include "core/App.h"
#include "core/MgrLevel.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "ui/UIRoot.h"

namespace sky::test {

// Boots a complete game straight into one scene and lets a test play it through the same pointer
// input a player would use. Object names become screen points, points become pointer events, and
// frames are stepped between them so the game can react. Results are read back from the game's
// event log, which covers the whole run so far, and from the level requests gathered since boot.
// Check `booted` before anything else, since a failed boot leaves no request listener.
class MenuGame {
public:
    explicit MenuGame(const std::string& scene, const std::string& lang = "en", std::filesystem::path content = {},
                      Options o = {}) {
        // The scene and language arguments overwrite those fields of `o`; other options, such as
        // the size or seed, pass through unchanged.
        o.scene = scene;
        o.lang = lang;
        game = std::make_unique<TestGame>(std::move(content), o);
        booted = game->host->Boot();
        // The listener captures `this`, so the object must stay at its address while the game
        // lives.
        if (booted)
            App::Level()->OnLevelRequested.Add([this](const std::string& name) { requests.push_back(name); });
    }
    World& world() { return game->world(); }
    Input& input() { return game->host->input(); }
    void Run(double seconds) { game->Run(seconds); }
    void Frame() { game->host->Frame(1.0f / 60.0f); }

    Vec2 Where(const std::string& name) {
        // A missing name fails the test without stopping it, and the fallback point lies outside
        // the screen.
        auto p = game->host->Locate(name);
        EXPECT_TRUE(p.has_value()) << name << " is not on screen";
        return p.value_or(Vec2(-100, -100));
    }
    void TapAt(Vec2 p) {
        // Press and release each get their own frame, so a tap advances the game by two.
        input().PointerDown(0, p);
        Frame();
        input().PointerUp(0, p);
        Frame();
    }
    void Tap(const std::string& name) { TapAt(Where(name)); }
    // Taps an object of the UI, wherever its name repeats.
    void Tap(GameObject* ui) {
        UIRoot* root = UIRoot::Find(world());
        // A failed assertion leaves only this function; the calling test carries on.
        ASSERT_TRUE(ui && root && root->uiCamera());
        TapAt(Vec2(root->uiCamera()->WorldToScreenPoint(ui->position())));
    }
    // Presses at `from`, moves in `steps` frames to `to` and, if asked, lifts there.
    void Drag(Vec2 from, Vec2 to, int steps, bool lift = true) {
        input().PointerDown(0, from);
        Frame();
        // Counting from 1 makes the last move land exactly on `to`: 300 to 1250 in 40 steps goes
        // 23.75 pixels a frame.
        for (int i = 1; i <= steps; ++i) {
            input().PointerMove(0, from + (to - from) * (float(i) / float(steps)));
            Frame();
        }
        if (lift) {
            input().PointerUp(0, to);
            Frame();
        }
    }
    GameObject* Find(const std::string& name) { return world().Find(name); }

    std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (auto& e : game->events().Of("sound")) out.push_back(e.value("name", ""));
        return out;
    }
    int Count(const std::string& sound) {
        int n = 0;
        for (auto& s : Sounds()) n += s == sound;
        return n;
    }
    std::vector<std::string> Scenes() {
        std::vector<std::string> out;
        for (auto& e : game->events().Of("scene")) out.push_back(e.value("name", ""));
        return out;
    }

    std::unique_ptr<TestGame> game;
    bool booted = false;
    std::vector<std::string> requests;  // every accepted LoadLevel, by target
};

}  // namespace sky::test
