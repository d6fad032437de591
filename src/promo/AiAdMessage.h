// The top-panel feed, "AdTopConfig.json": which three apps the panel at the top of a screen
// shows. Field names are the feed's keys (note the leading underscores); the whole document
// comes from the network.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/App.h"
#include "engine/core/Fields.h"
#include "promo/AdColor.h"
#include "promo/AdUnitMessage.h"

namespace sky {

struct AiAdMessage {
    int Type = 0;          // per-app mode: 0 the entry's smart list (shuffled), else its fixed list
    AdColor BGColor;       // tint of the panel background
    int MaxNum = 0;        // apps the panel needs
    bool _GeneralMode = false;  // true: one list for all apps; false: per-app lists
    int _GeneralAdType = 0;     // general mode: 0 the smart list (shuffled), else the fixed list
    std::vector<int> _GeneralFixedAdList, _GeneralSmartAdList;
    std::vector<AdUnitMessage> ADUnitMessages;

    void Fields(FieldVisitor& v);

    // The document, or nothing (with the reason in `error`) if it is not a JSON object of these
    // fields with the right value types.
    static std::optional<AiAdMessage> Read(std::string_view text, std::string* error = nullptr);
};

}  // namespace sky
