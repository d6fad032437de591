// A soak of one map: the real headless game for some minutes of game time, with random touches
// from a fixed seed, drawing every Nth frame, watching the log and the process's memory. Shared
// by the soak test (CI-sized by default) and bench/soak_bench (the RSS figures).
//
//   SKYHOP_SOAK=full           10 minutes of game time per map, every frame drawn
//   SKYHOP_SOAK_SECONDS=S      game seconds per map
//   SKYHOP_SOAK_DRAW_EVERY=N   draw every Nth frame (1: all, 0: none)
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../TestGame.h"
#include "engine/platform/Input.h"
#include "engine/core/Math.h"
#include "engine/render/RenderSystem.h"

namespace sky::test {

// Resident memory of this process in MiB.
inline double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct SoakConfig {
    double seconds = 60;        // game time per map
    int drawEvery = 30;         // frames
    float frameTime = 1.0f / 60.0f;
    std::uint32_t seed = 20260611;
};

// The defaults (a CI-sized soak), or what the environment asks for.
inline SoakConfig SoakFromEnvironment(SoakConfig config = SoakConfig()) {
    if (const char* full = std::getenv("SKYHOP_SOAK"); full && std::string(full) == "full") {
        config.seconds = 600;
        config.drawEvery = 1;
    }
    if (const char* s = std::getenv("SKYHOP_SOAK_SECONDS")) config.seconds = std::atof(s);
    if (const char* n = std::getenv("SKYHOP_SOAK_DRAW_EVERY")) config.drawEvery = std::atoi(n);
    return config;
}

struct SoakResult {
    std::vector<std::string> problems;  // warnings and errors logged during the run
    std::vector<std::string> scenes;    // scenes loaded, in order
    long frames = 0, drawn = 0, touches = 0;
    double rssStart = 0, rssAtTenth = 0, rssEnd = 0, rssPeak = 0;  // MiB
};

// Random fingers: up for a while, then down somewhere for a while (sometimes moving), now and
// then a quick double tap. Places near `avoid` (the map's way home) are left alone, so the run
// stays on the map.
class RandomFingers {
public:
    RandomFingers(std::uint32_t seed, Vec2 screen) : random_(seed), screen_(screen) {}
    std::optional<Vec2> avoid;
    void Frame(double now, Input& input, SoakResult& result) {
        if (now < next_) {
            if (down_ && Uniform(0, 1) < 0.05) input.PointerMove(0, at_ = Clamp(at_ + Vec2(Uniform(-40, 40), Uniform(-40, 40))));
            return;
        }
        if (down_) {
            input.PointerUp(0, at_);
            down_ = false;
            next_ = now + (Uniform(0, 1) < 0.15 ? 0.08 : Uniform(0.2, 2.5));  // 0.08: a double tap
            return;
        }
        at_ = Place();
        input.PointerDown(0, at_);
        ++result.touches;
        down_ = true;
        next_ = now + (Uniform(0, 1) < 0.3 ? 0.06 : Uniform(0.1, 3.0));
    }

private:
    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }
    Vec2 Clamp(Vec2 p) const { return {std::clamp(p.x, 0.0f, screen_.x - 1), std::clamp(p.y, 0.0f, screen_.y - 1)}; }
    Vec2 Place() {
        for (;;) {
            Vec2 p(float(Uniform(0, screen_.x)), float(Uniform(0, screen_.y)));
            if (!avoid || glm::length(p - *avoid) > screen_.y * 0.2f) return p;
        }
    }
    std::mt19937 random_;
    Vec2 screen_;
    Vec2 at_{0};
    bool down_ = false;
    double next_ = 0.5;
};

inline SoakResult SoakMap(const std::string& map, const SoakConfig& config) {
    SoakResult result;
    LogCapture log;
    {
        Options o;
        o.scene = map;
        o.map = map;
        o.plane = "playerplane_b";
        o.offline = true;
        TestGame game({}, o);
        game.world().sceneLoaded.Add([&](Scene& s) { result.scenes.push_back(s.name); }, &result);
        if (!game.host->Boot()) {
            result.problems.push_back("the map did not load");
            return result;
        }
        auto* render = game.world().GetSystem<RenderSystem>();
        RandomFingers fingers(config.seed, Vec2(float(o.width), float(o.height)));
        result.rssStart = result.rssPeak = ResidentMiB();
        const long frames = long(config.seconds / config.frameTime + 0.5);
        for (long i = 0; i < frames; ++i) {
            if (i == 1) fingers.avoid = game.host->Locate("Home");  // placed by its first frame
            fingers.Frame(game.host->RunTime(), game.host->input(), result);
            if (render && config.drawEvery > 0 && i % config.drawEvery == 0) render->DrawNextFrame();
            game.host->Frame(config.frameTime);
            if (render && render->drewLastFrame()) ++result.drawn;
            ++result.frames;
            if (i % 600 == 0 || i == frames / 10 || i == frames - 1) {
                double rss = ResidentMiB();
                result.rssPeak = std::max(result.rssPeak, rss);
                if (i == frames / 10) result.rssAtTenth = rss;
                if (std::getenv("SKYHOP_SOAK_TRACE"))
                    std::printf("[ soak     ] t=%.0f s  RSS %.1f MiB  in %s\n", game.host->RunTime(), rss,
                                result.scenes.back().c_str());
            }
        }
        result.rssEnd = ResidentMiB();
        game.world().sceneLoaded.RemoveAll(&result);
    }
    for (auto& [level, text] : log.lines)
        if (level >= LogLevel::Warning) result.problems.push_back(text);
    return result;
}

}  // namespace sky::test
