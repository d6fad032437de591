// The page feed, "AdConfig.json": its root, and the choice of what the promotion button and
// page show. The choice is kept for the rest of the run (the page, opened later, reads it);
// nothing is stored on the device. Downloading it: AdFeedLoader::LoadFeed.
//
// The page shows PosterIds() and IconIds(channel), each id looked up with ItemsFor.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/App.h"
#include "engine/platform/Platform.h"
#include "promo/AdMessage.h"

namespace sky {

class AdFeed {
public:
    // Root of the page feed and its pictures; a placeholder until the first server choice.
    static constexpr const char* kDefaultRoot = "https://promo.example.com/skyhop/AD/";
    static inline std::string AdUrlRoot = kDefaultRoot;
    // The choice, kept for the run. A random feed with "PosterNum" of 3 or less leaves the
    // lists as they were (empty on the first run).
    static inline int _PosterMaxNum = 0;
    static inline int _MaxNum = 0;
    static inline std::vector<int> RandomPosterList;
    static inline std::vector<int> RandomList;
    static inline std::optional<AdMessage> Message;  // the last feed read

    // The choice for one feed: in random mode updates the statics above; returns the app for
    // the button (0 for none, and never ownId).
    static int Select(const AdMessage& message, StoreChannel channel, int ownId);

    // What the page shows, from Message: random mode the chosen lists, fixed mode "PosterList"
    // and the channel's list. Empty before any feed was read.
    static std::vector<int> PosterIds();
    static std::vector<int> IconIds(StoreChannel channel);
    // Every item of Message for each id other than ownId, in order of the ids (an id listed by
    // several items gives them all); at most kMaxPageItems, however the feed repeats itself.
    static std::vector<AdItemMessage> ItemsFor(const std::vector<int>& ids, int ownId);
    static constexpr std::size_t kMaxPageItems = 256;

    // Picture URLs under AdUrlRoot; nothing when the item names no picture. The button shows the
    // Chinese picture for Chinese and Chinese Simplified, the English one for anything else.
    static std::optional<std::string> ButtonPictureUrl(const AdItemMessage& item, SystemLanguage language);
    static std::optional<std::string> IconPictureUrl(const AdItemMessage& item);
    static std::optional<std::string> PosterPictureUrl(const AdItemMessage& item);

    // Forgets the choice and the feed, and puts the default root back: a fresh run (tests).
    static void Reset();
};

}  // namespace sky
