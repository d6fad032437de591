// The top-panel feed, "AdTopConfig.json": its root, and the choice of the three apps the panel
// at the top of a screen shows. Nothing is kept between requests. Downloading it:
// AdFeedLoader::AdTopShow.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/App.h"
#include "promo/AiAdMessage.h"

namespace sky {

struct AiAdSelection {
    int MaxNum = 0;
    std::vector<int> appIds;
    // The units of the first MaxNum ids, in order, every entry of an id; only the first
    // kMaxUnits are kept (the panel shows three), unitCount counts them all.
    std::vector<AdUnitMessage> UnitList;
    std::size_t unitCount = 0;
    static constexpr std::size_t kMaxUnits = 16;

    // The panel is shown for exactly three units, never for two or four.
    bool Shown() const { return unitCount == 3; }
};

class AiAdFeed {
public:
    // Root of the top-panel feed and its pictures; empty before the server choice.
    static inline std::string AdUrl;

    // The choice for one feed. General mode drops ownId from its list; per-app mode takes the
    // lists of the entry (the last one) whose "AppID" is ownId, as they are.
    static AiAdSelection Select(const AiAdMessage& message, StoreChannel channel, int ownId);

    // AdUrl + "Texture/" + "iconName" + ".png"; nothing when the unit names no picture.
    static std::optional<std::string> IconPictureUrl(const AdUnitMessage& unit);

    // Forgets the root: a fresh run (tests).
    static void Reset() { AdUrl.clear(); }
};

}  // namespace sky
