// The page feed, "AdConfig.json": what the promotion button and page show. Field names are the
// feed's keys; the whole document comes from the network.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/App.h"
#include "engine/core/Fields.h"
#include "promo/AdColor.h"
#include "promo/AdItemMessage.h"

namespace sky {

struct AdMessage {
    int Type = 0;        // 0: the fixed lists below; any other value: random selection
    AdColor BGColor;     // not used by the game
    int PosterNum = 0;   // posters of a random selection, and the cap on posters shown
    // Icons of a random selection, per store.
    int AppMaxNum = 0, GoogleMaxNum = 0, AmazonMaxNum = 0, HuaWeiMaxNum = 0;
    int OthersMaxNum = 0;  // not used
    std::vector<int> PosterList;  // fixed mode: poster app ids, in order
    // Fixed mode: icon app ids per store.
    std::vector<int> GoogleList, AppleList, AmazonList, HuaWeiList;
    std::vector<int> OthersList;  // not used
    std::vector<AdItemMessage> ADItemMessages;

    void Fields(FieldVisitor& v);

    // The document, or nothing (with the reason in `error`) if it is not a JSON object of these
    // fields with the right value types.
    static std::optional<AdMessage> Read(std::string_view text, std::string* error = nullptr);

    bool IsRandom() const { return Type != 0; }
    // Fixed mode's icon list for the channel's store; empty for a channel outside the stores.
    const std::vector<int>& FixedIconList(StoreChannel channel) const;
    // Random mode's icon count for the channel's store; 0 for a channel outside the stores.
    int RandomIconMax(StoreChannel channel) const;
};

}  // namespace sky
