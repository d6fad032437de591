// A headless game for tests: the real host with a fresh data folder, stepped by the test.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "core/App.h"
#include "engine/core/EventLog.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceStore.h"

namespace sky::test {

// A folder under the system temp dir, removed when the object goes.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("skyhop-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    // Writes a file (creating folders) and returns its path.
    std::filesystem::path Write(const std::string& relative, const std::string& text) const {
        auto file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    std::filesystem::path Write(const std::string& relative, const nlohmann::json& doc) const {
        return Write(relative, doc.dump(1));
    }

private:
    std::filesystem::path path_;
};

// Content made of the shipped folder with some files replaced or added.
class TestContent {
public:
    TestContent() { std::filesystem::copy(ResourceStore::DefaultContentDir(), dir_.path(), std::filesystem::copy_options::recursive); }
    const std::filesystem::path& path() const { return dir_.path(); }
    void Write(const std::string& relative, const nlohmann::json& doc) const { dir_.Write(relative, doc); }

private:
    TempDir dir_;
};

struct TestGame {
    explicit TestGame(std::filesystem::path content = {}, Options extra = {}) {
        Options o = std::move(extra);
        o.headless = true;
        // Tests reach only servers they start: without a promotion host of its own, a game is offline.
        if (o.promoHost.empty()) o.offline = true;
        if (o.dataDir.empty()) o.dataDir = data.path().string();
        host = std::make_unique<GameHost>(o, std::move(content));
    }
    World& world() { return host->world(); }
    // Brings the root up in an empty scene, for tests that must not depend on what the start
    // scene does.
    bool BootEmpty() {
        auto previous = world().sceneSource();
        world().SetSceneSource([previous](std::string_view name) -> std::shared_ptr<nlohmann::json> {
            if (name == "test_empty")
                return std::make_shared<nlohmann::json>(
                    nlohmann::json{{"name", "test_empty"}, {"objects", nlohmann::json::array()}});
            return previous ? previous(name) : nullptr;
        });
        return world().LoadSceneNow("test_empty") && App::EnsureInstance();
    }
    // Frames of 1/60 s (or `dt`) for `seconds` of real time.
    void Run(double seconds, float dt = 1.0f / 60.0f) { host->Advance(seconds, dt); }
    EventLog& events() { return host->events(); }

    TempDir data;
    std::unique_ptr<GameHost> host;
};

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        id_ = Log::AddSink([this](LogLevel level, const std::string& text) { lines.push_back({level, text}); });
    }
    ~LogCapture() { Log::RemoveSink(id_); }
    bool Contains(const std::string& text) const {
        for (auto& l : lines)
            if (l.second.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::pair<LogLevel, std::string>> lines;

private:
    int id_ = 0;
};

}  // namespace sky::test
