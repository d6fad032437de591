/*
 * Maps a build's channel to its store and picks that store's link from a feed record of either
 * type. StoreOf decides the store, LinkOf reads the matching field, and both For overloads forward
 * to LinkOf. AppleStoreId stands apart and works on the link text alone.
 */
#include "promo/AdStoreLink.h"

#include "promo/AdItemMessage.h"
#include "promo/AdUnitMessage.h"

namespace sky {
namespace {

constexpr std::size_t kMaxStoreIdDigits = 19;

template <class M>
const std::string& LinkOf(StoreChannel channel, const M& m) {
    // Static because a reference to it is returned and must outlive the call; the other links live
    // only as long as the record m.
    static const std::string kNone;
    switch (AdStoreLink::StoreOf(channel)) {
        case AdStore::Google: return m.GoogleAdd;
        case AdStore::Amazon: return m.AmazonAdd;
        case AdStore::HuaWei: return m.HuaWeiAdd;
        case AdStore::Apple: return m.AppleAdd;
        case AdStore::None: break;
    }
    return kNone;
}

}  // namespace

AdStore AdStoreLink::StoreOf(StoreChannel channel) {
    switch (channel) {
        case StoreChannel::GoogleFree:
        case StoreChannel::GooglePaid: return AdStore::Google;
        case StoreChannel::AmazonFree:
        case StoreChannel::AmazonPaid: return AdStore::Amazon;
        case StoreChannel::HuaWeiFree:
        case StoreChannel::HuaWeiPaid: return AdStore::HuaWei;
        case StoreChannel::ApplePay: return AdStore::Apple;
    }
    return AdStore::None;
}

const std::string& AdStoreLink::For(StoreChannel channel, const AdItemMessage& item) { return LinkOf(channel, item); }
const std::string& AdStoreLink::For(StoreChannel channel, const AdUnitMessage& unit) { return LinkOf(channel, unit); }

std::optional<std::string> AdStoreLink::AppleStoreId(std::string_view appleAdd) {
    const auto at = appleAdd.find("id");
    if (at == std::string_view::npos) return std::nullopt;
    std::string digits;
    for (char c : appleAdd.substr(at + 2)) {
        if (c < '0' || c > '9') break;
        digits += c;
        // A twentieth digit rejects the whole link; cutting the number short would name a
        // different app.
        if (digits.size() > kMaxStoreIdDigits) return std::nullopt;
    }
    if (digits.empty()) return std::nullopt;
    return digits;
}

}  // namespace sky
