// libFuzzer target: arbitrary bytes as a promotion feed. Whatever reads as a feed then goes
// through the choices the widgets make from it, for every channel. Nothing may crash, hang or
// read out of bounds, and the choices keep their promises (never the own app, bounded lists).
// Built and run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "promo/AdFeed.h"
#include "promo/AdStoreLink.h"
#include "promo/AiAdFeed.h"

namespace {

void Check(bool promise) {
    if (!promise) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sky::Log::SetConsoleLevel(sky::LogLevel::Error);  // the choices log a line each
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sky;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Random::Seed(size);

    if (auto page = AdMessage::Read(text)) {
        AdFeed::Reset();
        AdFeed::Message = *page;
        const int own = page->ADItemMessages.empty() ? 0 : page->ADItemMessages.front().AppID;
        for (int c = 0; c <= 7; ++c) {
            const auto channel = static_cast<StoreChannel>(c);
            const int button = AdFeed::Select(*page, channel, own);
            Check(button == 0 || button != own);
            for (const auto* ids : {&AdFeed::RandomPosterList, &AdFeed::RandomList})
                for (int id : *ids) Check(id != own);
            const auto posters = AdFeed::ItemsFor(AdFeed::PosterIds(), own);
            const auto icons = AdFeed::ItemsFor(AdFeed::IconIds(channel), own);
            Check(posters.size() <= AdFeed::kMaxPageItems && icons.size() <= AdFeed::kMaxPageItems);
            for (const AdItemMessage& item : posters) {
                Check(item.AppID != own);
                (void)AdFeed::PosterPictureUrl(item);
                (void)AdFeed::ButtonPictureUrl(item, SystemLanguage::Chinese);
            }
            for (const AdItemMessage& item : icons) {
                (void)AdFeed::IconPictureUrl(item);
                (void)AdStoreLink::AppleStoreId(AdStoreLink::For(channel, item));
            }
        }
    }

    if (auto top = AiAdMessage::Read(text)) {
        const int own = top->ADUnitMessages.empty() ? 0 : top->ADUnitMessages.back().AppID;
        for (int c = 0; c <= 7; ++c) {
            const AiAdSelection s = AiAdFeed::Select(*top, static_cast<StoreChannel>(c), own);
            Check(s.UnitList.size() <= AiAdSelection::kMaxUnits && s.UnitList.size() <= s.unitCount);
            if (top->_GeneralMode)
                for (int id : s.appIds) Check(id != own);
            for (const AdUnitMessage& unit : s.UnitList) (void)AiAdFeed::IconPictureUrl(unit);
        }
    }
    return 0;
}
