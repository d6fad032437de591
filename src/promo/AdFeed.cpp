/*
 * Chooses the apps for the button and the page and keeps the result in static members shared by
 * all callers. Select works on the message it is given, while PosterIds, IconIds and ItemsFor read
 * the stored Message, so a caller has to store the same feed it selects from.
 */
#include "promo/AdFeed.h"

#include "engine/core/Log.h"
#include "promo/AdServer.h"
#include "promo/AdShuffle.h"
#include "promo/AdStoreLink.h"

namespace sky {

int AdFeed::Select(const AdMessage& m, StoreChannel channel, int ownId) {
    // Fixed mode takes the first poster, or the second if the first is this app. With ownId 7, {7,
    // 12} gives 12, while {7} and {7, 7} give 0.
    if (!m.IsRandom()) {
        const auto& list = m.PosterList;
        int button = list.empty() ? 0 : list[0];
        if (button == ownId) button = list.size() > 1 ? list[1] : 0;
        return button == ownId ? 0 : button;
    }

    _PosterMaxNum = m.PosterNum;
    // _PosterMaxNum already holds the new value here; _MaxNum and both lists keep their earlier
    // ones.
    if (_PosterMaxNum <= 3) return 0;
    std::vector<int> posters;
    for (const AdItemMessage& item : m.ADItemMessages)
        if (item.RandomAdPoster && item.AppID != ownId) posters.push_back(item.AppID);
    // Both steps come before the button takes the front entry, so the button's app is also the
    // first poster id.
    AdShuffle::TrimTo(posters, _PosterMaxNum);
    AdShuffle::MoveToFront(posters, _PosterMaxNum);
    RandomPosterList = posters;
    const int button = posters.empty() ? 0 : posters.front();

    _MaxNum = m.RandomIconMax(channel);
    std::vector<int> icons;
    // An icon needs a store link for this channel, which a poster does not.
    for (const AdItemMessage& item : m.ADItemMessages)
        if (item.RandomAd && item.AppID != ownId && !AdStoreLink::For(channel, item).empty())
            icons.push_back(item.AppID);
    Log::Info("promo: " + std::to_string(icons.size()) + " apps may appear as icons");
    AdShuffle::TrimTo(icons, _MaxNum);
    AdShuffle::MoveToFront(icons, _MaxNum);
    RandomList = icons;
    return button;
}

std::vector<int> AdFeed::PosterIds() {
    if (!Message) return {};
    return Message->IsRandom() ? RandomPosterList : Message->PosterList;
}

std::vector<int> AdFeed::IconIds(StoreChannel channel) {
    if (!Message) return {};
    return Message->IsRandom() ? RandomList : Message->FixedIconList(channel);
}

std::vector<AdItemMessage> AdFeed::ItemsFor(const std::vector<int>& ids, int ownId) {
    std::vector<AdItemMessage> items;
    if (!Message) return items;
    for (int id : ids) {
        if (id == ownId) continue;
        // The scan goes on after a match because several items may share an id. An id listed 20
        // times with 20 items would give 400 entries; the cap ends it at 256.
        for (const AdItemMessage& item : Message->ADItemMessages) {
            if (item.AppID != id) continue;
            if (items.size() >= kMaxPageItems) return items;
            items.push_back(item);
        }
    }
    return items;
}

std::optional<std::string> AdFeed::ButtonPictureUrl(const AdItemMessage& item, SystemLanguage language) {
    const bool chinese = Platform::UsesChinese(language);
    return AdServer::PictureUrl(AdUrlRoot, chinese ? item.TitleButtonTexNameCn : item.TitleButtonTexNameEn, ".png");
}

std::optional<std::string> AdFeed::IconPictureUrl(const AdItemMessage& item) {
    return AdServer::PictureUrl(AdUrlRoot, item.IconAdTexName, ".png");
}

std::optional<std::string> AdFeed::PosterPictureUrl(const AdItemMessage& item) {
    return AdServer::PictureUrl(AdUrlRoot, item.BigAdTexName, ".jpg");
}

void AdFeed::Reset() {
    AdUrlRoot = kDefaultRoot;
    _PosterMaxNum = 0;
    _MaxNum = 0;
    RandomPosterList.clear();
    RandomList.clear();
    Message.reset();
}

}  // namespace sky
