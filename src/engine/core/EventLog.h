// The --events log: one JSON object per line with the run's time and frame, for scripted runs and
// tests to check what happened (scenes loaded, sounds started, warnings, URLs opened, ...).
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"

namespace sky {

class EventLog final : public WorldSystem {
public:
    explicit EventLog(World& world);
    ~EventLog() override;

    // Lines also go to this file when opened. A file that cannot be opened or written is
    // logged once as an error, and failed() tells so from then on.
    bool Open(const std::string& path);
    bool failed() const { return failed_; }

    // Adds "t" (unscaled seconds since start: frames x frame time, running on under a time scale
    // of 0), "frame" and "type" to the fields and writes the line.
    void Record(const std::string& type, nlohmann::json fields = nlohmann::json::object());
    // Through the current world, if it has a log.
    static void Emit(const std::string& type, nlohmann::json fields = nlohmann::json::object());

    // Kept in memory too, for tests.
    const std::vector<nlohmann::json>& lines() const { return lines_; }
    std::vector<nlohmann::json> Of(const std::string& type) const;

private:
    World& world_;
    std::ofstream file_;
    std::vector<nlohmann::json> lines_;
    int logSink_ = 0;
    bool writing_ = false;
    bool failed_ = false;
    std::string path_;
};

}  // namespace sky
