// Hands an event name to the analytics service. A failing service never disturbs the game:
// its error is logged and dropped.
#pragma once

#include <string>

namespace sky {

class AnalyticsSender {
public:
    static void Send(const std::string& eventName);
};

}  // namespace sky
