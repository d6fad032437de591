// Where screen-visit events go. Events are bare names (no parameters, nothing about the child
// or the device). This base is the build's own service: each event is appended as a line
// "YYYY-MM-DD HH:MM:SS +ZZZZ name" (local wall time) to "analytics.log" in the data folder, which
// moves aside as "analytics.log.1" once it holds kMaxLogBytes, and is recorded in the events log
// as type "analytics".
// Tests or a store build install another with SetCurrent. LogEvent may throw; the sender
// catches it.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

namespace sky {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void LogEvent(const std::string& eventName);

    static AnalyticsService& Current();
    // Null restores the built-in service.
    static void SetCurrent(std::shared_ptr<AnalyticsService> service);
    static constexpr const char* kLogFile = "analytics.log";
    static constexpr std::uintmax_t kMaxLogBytes = 256 * 1024;
    static std::string WallStamp(std::time_t when);
};

}  // namespace sky
