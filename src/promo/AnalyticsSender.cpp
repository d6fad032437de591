/*
 * Passes an event name to the current analytics service and turns whatever it throws, standard
 * exception or not, into an error log line.
 */
#include "promo/AnalyticsSender.h"

#include <exception>

#include "engine/core/Log.h"
#include "promo/AnalyticsService.h"

namespace sky {

void AnalyticsSender::Send(const std::string& eventName) {
    try {
        AnalyticsService::Current().LogEvent(eventName);
    } catch (const std::exception& e) {
        Log::Error(std::string("analytics: ") + e.what());
    } catch (...) {
        Log::Error("analytics: unknown error");
    }
}

}  // namespace sky
