// A headless game in an empty scene with a UI root, for the gate, rating and privacy views.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestGame.h"
#include "core/App.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/ResourceStore.h"
#include "promo/NumLockView.h"
#include "ui/UIRoot.h"
#include "ui/UITools.h"

namespace sky::test {

class OutreachGame {
public:
    explicit OutreachGame(const std::string& lang = "en", StoreChannel channel = StoreChannel::GoogleFree,
                          int width = 1280, int height = 720) {
        Options o;
        o.lang = lang;
        o.width = width;
        o.height = height;
        game = std::make_unique<TestGame>(std::filesystem::path{}, o);
        booted = game->BootEmpty();
        if (booted) App::Instance()->_ExportType = channel;
        uiRoot = world().CreateObject("UI Root");
        uiRoot->AddComponent<UIRoot>();
        Frame();
    }
    World& world() { return game->world(); }
    Input& input() { return game->host->input(); }
    void Frame() { game->host->Frame(1.0f / 60.0f); }
    void Run(double seconds) { game->Run(seconds); }

    // A copy of a resource template under the UI root.
    GameObject* Open(const std::string& path) {
        auto doc = world().GetSystem<ResourceStore>()->LoadTemplate(path);
        EXPECT_TRUE(doc) << path;
        return doc ? UITools::AddChildFrom(uiRoot, *doc) : nullptr;
    }
    Vec2 Where(GameObject* o) {
        auto p = game->host->Locate(o->name());
        EXPECT_TRUE(p.has_value()) << o->name() << " is not on screen";
        return p.value_or(Vec2(-100, -100));
    }
    Vec2 Where(const std::string& name) {
        GameObject* o = world().Find(name);
        EXPECT_TRUE(o) << name;
        return o ? Where(o) : Vec2(-100, -100);
    }
    void Press(Vec2 p) {
        input().PointerDown(0, p);
        Frame();
    }
    void Release(Vec2 p) {
        input().PointerUp(0, p);
        Frame();
    }
    void Tap(Vec2 p) {
        Press(p);
        Release(p);
    }
    void Tap(const std::string& name) { Tap(Where(name)); }

    // Answers every sum of the open gate right, each by a tap on its button; the last one is
    // lifted at `lastRelease` when given. Returns after the pass ran.
    void SolveGate(std::optional<Vec2> lastRelease = {}) {
        auto gates = world().FindObjectsOfType<NumLockView>();
        ASSERT_FALSE(gates.empty());
        NumLockView* gate = gates.back();
        for (int round = 0; round < gate->_Rounds; ++round) {
            ASSERT_EQ(gate->round(), round);
            bool last = round + 1 == gate->_Rounds;
            Vec2 at = Where(gate->gameObject()->Find("Answer" + std::to_string(gate->answerIndex() + 1)));
            Press(at);
            Release(last && lastRelease ? *lastRelease : at);
            Run(last ? 0.4 : 0.6);
        }
    }

    std::vector<std::string> Urls() {
        std::vector<std::string> out;
        for (auto& e : game->events().Of("url")) out.push_back(e.value("url", ""));
        return out;
    }

    std::unique_ptr<TestGame> game;
    bool booted = false;
    GameObject* uiRoot = nullptr;
};

}  // namespace sky::test
