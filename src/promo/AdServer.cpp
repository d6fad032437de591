/*
 * Picks the promotion host for a build and turns it into the addresses that feeds and pictures are
 * requested from. HostFor gives the host, PageRoot and TopRoot make it a root that ends in a
 * slash, and FeedUrl and PictureUrl append to that root without adding a slash before their own
 * part. IsPlaceholderHost and IsWebUrl only judge a string and change nothing.
 */
#include "promo/AdServer.h"

#include <cctype>
#include <cstdio>

#include "core/App.h"
#include "engine/core/Random.h"

namespace sky {
namespace {

std::string WithSlash(std::string_view host) {
    std::string s(host);
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

// Takes an unsigned char because std::isalnum is undefined for negative values, which a plain char
// holding a UTF-8 byte can be.
bool IsUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

}  // namespace

std::optional<std::string> AdServer::HostFor(const App& settings, const std::optional<std::string>& override) {
    // An override that is set but empty still wins and comes back as an empty host.
    if (override) return *override;
    switch (settings._ExportType) {
        case StoreChannel::GoogleFree:
        case StoreChannel::GooglePaid: return settings._PromoHostGoogle;
        case StoreChannel::AmazonFree:
        case StoreChannel::AmazonPaid: return settings._PromoHostAmazon;
        case StoreChannel::HuaWeiFree:
        case StoreChannel::HuaWeiPaid: return settings._PromoHostHuaWeiChina;
        case StoreChannel::ApplePay:
            return settings._CountryCode == "CN" ? settings._PromoHostAppleChina : settings._PromoHostAppleIntl;
    }
    return std::nullopt;
}

bool AdServer::IsPlaceholderHost(std::string_view url) {
    auto start = url.find("://");
    start = start == std::string_view::npos ? 0 : start + 3;
    std::string host;
    for (std::size_t i = start; i < url.size() && url[i] != '/' && url[i] != ':' && url[i] != '?'; ++i)
        host += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    if (auto at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    while (!host.empty() && host.back() == '.') host.pop_back();
    if (host.empty()) return true;
    auto is = [&](std::string_view name) {
        // The dot check lets "ads.example.com" match while "myexample.com" does not.
        return host == name || (host.size() > name.size() && host.ends_with(name) &&
                                host[host.size() - name.size() - 1] == '.');
    };
    for (std::string_view reserved : {"example.com", "example.org", "example.net", "example", "invalid", "test",
                                      "localhost.localdomain"})
        if (is(reserved)) return true;
    return false;
}

std::string AdServer::PageRoot(std::string_view host) { return WithSlash(host) + "ad2/"; }
std::string AdServer::TopRoot(std::string_view host) { return WithSlash(host) + "adtop/"; }

bool AdServer::IsWebUrl(std::string_view url) {
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    const auto colon = url.find("://");
    if (colon == std::string_view::npos || colon + 3 >= url.size()) return false;
    std::string scheme;
    for (char c : url.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https";
}

std::string AdServer::FeedUrl(std::string_view root, std::string_view file) {
    static float previous = -1;
    float t = Random::Value();
    // A repeated value is drawn again at most eight times, so a generator stuck on one value
    // cannot hang the call.
    for (int i = 0; i < 8 && t == previous; ++i) t = Random::Value();
    previous = t;
    // Nine digits tell every float apart; snprintf because not every standard library has
    // float to_chars yet.
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%.9g", static_cast<double>(t));
    return std::string(root) + std::string(file) + "?t=" + std::string(text, n > 0 ? std::size_t(n) : 0);
}

std::optional<std::string> AdServer::PictureUrl(std::string_view root, std::string_view name,
                                                std::string_view extension) {
    if (name.empty()) return std::nullopt;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = std::string(root) + "Texture/";
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            url += ch;
        } else {
            // Escapes byte by byte, so "a/b" becomes "a%2Fb" and a slash in a name cannot start a
            // new path segment.
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url + std::string(extension);
}

}  // namespace sky
