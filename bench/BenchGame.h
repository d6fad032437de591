// A game booted headless for a benchmark, in a data folder of its own that goes with it, and the
// one way the benchmarks set a map's plane flying.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "app/GameHost.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "flight/PlayerPlane.h"

namespace sky::bench {

struct BenchGame {
    // `content` empty: the shipped content. `ownsContent`: a folder made for this game, removed
    // with it.
    // `adjust` changes the options before the host is made (a screen size, drawing every frame).
    explicit BenchGame(const std::string& scene, std::filesystem::path content = {}, bool ownsContent = false,
                       const std::function<void(Options&)>& adjust = {})
        : ownedContent(ownsContent ? content : std::filesystem::path()) {
        std::random_device rd;
        data = std::filesystem::temp_directory_path() / ("skyhop-bench-" + std::to_string(rd()));
        Options o;
        o.headless = true;
        o.scene = scene;
        o.plane = "playerplane_b";
        o.dataDir = data.string();
        if (adjust) adjust(o);
        host = std::make_unique<GameHost>(o, std::move(content));
    }
    ~BenchGame() {
        host.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
        if (!ownedContent.empty()) std::filesystem::remove_all(ownedContent, ec);
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    std::filesystem::path data, ownedContent;
    std::unique_ptr<GameHost> host;
};

// In a booted map: the plane at height 20, under the player, a finger held a little above the
// screen's centre line and well ahead, until it flies level and fast with the camera caught up.
// Null when the map has no plane or it does not reach fast flight.
inline PlayerPlane* FlyFast(GameHost& host, float frame) {
    host.Advance(1.0, frame);
    auto* plane = host.world().FindObjectOfType<PlayerPlane>();
    if (!plane) return nullptr;
    plane->gameObject()->SetPosition({0, 20, 0});
    plane->SetControlMode(PlayerPlane::ControlMode::PlayerControl);
    host.input().PointerDown(0, {1150, 330});
    host.Advance(2.0, frame);
    return plane->GetDriveState() == PlayerPlane::DriveState::FastDriving ? plane : nullptr;
}

}  // namespace sky::bench
