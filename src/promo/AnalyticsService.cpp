#include "promo/AnalyticsService.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/EventLog.h"
#include "engine/platform/Platform.h"
#include "engine/core/World.h"

namespace sky {

std::string AnalyticsService::WallStamp(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
    return text;
}

void AnalyticsService::LogEvent(const std::string& eventName) {
    EventLog::Emit("analytics", {{"name", eventName}});
    World* world = World::Current();
    auto* platform = world ? world->GetSystem<Platform>() : nullptr;
    if (!platform || platform->dataDir.empty()) return;
    const auto file = platform->dataDir / kLogFile;
    // A full log moves aside as analytics.log.1 (replacing the one before), so the two never
    // hold more than twice the cap however long the game is played.
    std::error_code ec;
    if (auto size = std::filesystem::file_size(file, ec); !ec && size >= kMaxLogBytes) {
        auto old = file;
        old += ".1";
        std::filesystem::rename(file, old, ec);
    }
    std::ofstream out(file, std::ios::app);
    if (!out) throw std::runtime_error("cannot open " + file.string());
    // The wall date and time, since game time starts again at every launch.
    out << WallStamp(std::time(nullptr)) << ' ' << eventName << '\n';
}

static std::shared_ptr<AnalyticsService>& Installed() {
    static std::shared_ptr<AnalyticsService> service = std::make_shared<AnalyticsService>();
    return service;
}

AnalyticsService& AnalyticsService::Current() { return *Installed(); }

void AnalyticsService::SetCurrent(std::shared_ptr<AnalyticsService> service) {
    Installed() = service ? std::move(service) : std::make_shared<AnalyticsService>();
}

}  // namespace sky
