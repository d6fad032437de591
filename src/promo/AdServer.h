// Where the promotion feeds and pictures come from.
//
// Server table (App settings, one host per row; App.promoHostOverride replaces all of them):
//   GoogleFree, GooglePaid        _PromoHostGoogle
//   AmazonFree, AmazonPaid        _PromoHostAmazon
//   HuaWeiFree, HuaWeiPaid        _PromoHostHuaWeiChina
//   ApplePay, _CountryCode "CN"   _PromoHostAppleChina   (exact match: "cn" is not China)
//   ApplePay, any other code      _PromoHostAppleIntl
// The page feed lives under host + "ad2/", the top-panel feed under host + "adtop/", and each
// feed's pictures under its root + "Texture/".
//
// Everything that comes back is untrusted: only http(s) is requested (never file://, although
// the download client could read it), bodies are capped while they arrive, and picture names
// from the feeds are escaped into one path segment. The requests themselves: AdFeedLoader.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/JsonRecordReader.h"

namespace sky {

class App;

class AdServer {
public:
    static constexpr std::size_t kFeedMaxBytes = 256 * 1024;  // a feed is a few KiB
    static constexpr std::size_t kPictureMaxBytes = 2 * 1024 * 1024;
    static constexpr int kPictureMaxSide = 2048;               // pixels, width and height
    static constexpr JsonReadLimits kFeedReadLimits{1024, 8};  // apps per list, nesting
    // Whole-transfer limits in seconds; tests shorten them.
    static inline double feedTimeoutSeconds = 10;
    static inline double pictureTimeoutSeconds = 15;

    // The host for the settings' channel and country code; `override` (App.promoHostOverride)
    // wins for every channel. Nothing for a channel outside the table: callers then keep the
    // root they had.
    static std::optional<std::string> HostFor(const App& settings, const std::optional<std::string>& override);
    // A host that stands for "not configured yet": the reserved example domains (example.com,
    // .org, .net and their subdomains) and the reserved .example/.invalid/.test/.localhost
    // top-level names. The shipped App template carries such placeholders.
    static bool IsPlaceholderHost(std::string_view url);
    // host + "ad2/" and host + "adtop/"; a host without a trailing "/" gets one.
    static std::string PageRoot(std::string_view host);
    static std::string TopRoot(std::string_view host);

    // Only http:// and https:// URLs without spaces or control characters are requested.
    static bool IsWebUrl(std::string_view url);

    // root + file + "?t=" + a random number in [0, 1] in its shortest decimal form, new on every
    // call (never the previous call's value), so no cache between here and the server answers.
    static std::string FeedUrl(std::string_view root, std::string_view file);
    // root + "Texture/" + name + extension, the name percent-escaped as one path segment; nothing
    // for an empty name.
    static std::optional<std::string> PictureUrl(std::string_view root, std::string_view name,
                                                 std::string_view extension);
};

}  // namespace sky
