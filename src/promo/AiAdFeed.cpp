/*
 * Chooses the apps for the top panel from one feed and builds the address of their icons. Select
 * first settles a list of ids, from the general lists or from the running game's own entry, then
 * looks the first MaxNum of them up among the feed's units. The feed itself is left unchanged.
 */
#include "promo/AiAdFeed.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "promo/AdServer.h"
#include "promo/AdShuffle.h"
#include "promo/AdStoreLink.h"

namespace sky {
namespace {

std::vector<int> Without(std::vector<int> ids, int ownId) {
    std::erase(ids, ownId);
    return ids;
}

// Works on a copy, moving one random id to the front as many times as there are ids, within the
// cap of MoveToFront.
std::vector<int> Shuffled(std::vector<int> ids) {
    AdShuffle::MoveToFront(ids, static_cast<int>(ids.size()));
    return ids;
}

const std::vector<int>& ListOf(const AdUnitMessage& unit, StoreChannel channel, bool fixed) {
    static const std::vector<int> kNone;
    switch (AdStoreLink::StoreOf(channel)) {
        case AdStore::Google: return fixed ? unit.GoogleFixedAdList : unit.GoogleSmartAdList;
        case AdStore::Amazon: return fixed ? unit.AmazonFixedAdList : unit.AmazonSmartAdList;
        case AdStore::HuaWei: return fixed ? unit.HuaWeiFixedAdList : unit.HuaWeiSmartAdList;
        case AdStore::Apple: return fixed ? unit.AppleFixedAdList : unit.AppleSmartAdList;
        case AdStore::None: break;
    }
    return kNone;
}

}  // namespace

AiAdSelection AiAdFeed::Select(const AiAdMessage& m, StoreChannel channel, int ownId) {
    AiAdSelection s;
    s.MaxNum = m.MaxNum;
    if (m._GeneralMode) {
        s.appIds = m._GeneralAdType != 0 ? Without(m._GeneralFixedAdList, ownId)
                                         : Shuffled(Without(m._GeneralSmartAdList, ownId));
    } else {
        const bool fixed = m.Type != 0;
        // When no entry has ownId the list stays empty, no unit is taken and Shown() is false.
        for (const AdUnitMessage& unit : m.ADUnitMessages)
            if (unit.AppID == ownId) s.appIds = fixed ? ListOf(unit, channel, true) : Shuffled(ListOf(unit, channel, false));
    }
    // Too few ids give no units at all: with a MaxNum of 3 and two ids, unitCount stays 0. The
    // signed cast keeps a negative MaxNum negative in this comparison.
    if (static_cast<long long>(s.appIds.size()) < s.MaxNum) return s;

    // A negative MaxNum is raised to 0 before the cast, which would otherwise make it a huge
    // count.
    const std::size_t take = std::min(s.appIds.size(), static_cast<std::size_t>(std::max(0, s.MaxNum)));
    for (std::size_t i = 0; i < take; ++i) {
        for (const AdUnitMessage& unit : m.ADUnitMessages) {
            if (unit.AppID != s.appIds[i]) continue;
            // Counts matching entries, not ids: three ids of which one has two entries give 4, and
            // the panel stays hidden.
            ++s.unitCount;
            if (s.UnitList.size() < AiAdSelection::kMaxUnits) s.UnitList.push_back(unit);
        }
    }
    Log::Info("AIAD :" + std::to_string(s.unitCount));
    return s;
}

std::optional<std::string> AiAdFeed::IconPictureUrl(const AdUnitMessage& unit) {
    return AdServer::PictureUrl(AdUrl, unit.iconName, ".png");
}

}  // namespace sky
