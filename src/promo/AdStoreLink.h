// Which store a build's channel sells through, and the link a promoted app opens there. Links
// come from the feeds: they are opened only through Platform::OpenURL, which checks them, and
// the Apple store id is taken only when it is a plain number.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/App.h"

namespace sky {

struct AdItemMessage;
struct AdUnitMessage;

enum class AdStore { None, Google, Amazon, HuaWei, Apple };

class AdStoreLink {
public:
    // GoogleFree/GooglePaid: Google, and so on; None for a value outside the channels.
    static AdStore StoreOf(StoreChannel channel);

    // "GoogleAdd", "AmazonAdd", "HuaWeiAdd" or "AppleAdd" for the channel's store; empty for None.
    static const std::string& For(StoreChannel channel, const AdItemMessage& item);
    static const std::string& For(StoreChannel channel, const AdUnitMessage& unit);

    // The Apple store id: the digits right after the first "id" in an "AppleAdd" link
    // (".../app/id1234567?mt=8" gives "1234567"). Nothing when no digit follows or the number is
    // implausibly long, so a crafted link cannot smuggle anything else into the store request.
    static std::optional<std::string> AppleStoreId(std::string_view appleAdd);
};

}  // namespace sky
