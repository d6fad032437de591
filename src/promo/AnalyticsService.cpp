#include "promo/AnalyticsService.h"

#include <fstream>
#include <stdexcept>

#include "engine/core/EventLog.h"
#include "engine/platform/Platform.h"
#include "engine/core/World.h"

namespace sky {

void AnalyticsService::LogEvent(const std::string& eventName) {
    EventLog::Emit("analytics", {{"name", eventName}});
    World* world = World::Current();
    auto* platform = world ? world->GetSystem<Platform>() : nullptr;
    if (!platform || platform->dataDir.empty()) return;
    std::ofstream out(platform->dataDir / kLogFile, std::ios::app);
    if (!out) throw std::runtime_error("cannot open " + (platform->dataDir / kLogFile).string());
    out << world->GetTime().time << ' ' << eventName << '\n';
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
