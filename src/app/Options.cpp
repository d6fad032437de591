#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cmath>
#include <cstring>

namespace sky {

const char* Usage() {
    return "usage: skyhop [--headless] [--frame-time S] [--seconds S] [--scene NAME] [--map NAME]\n"
           "              [--plane NAME] [--input FILE] [--record FILE] [--screenshot T:PATH]...\n"
           "              [--events FILE] [--lang CODE] [--channel NAME] [--size WxH] [--data-dir DIR]\n"
           "              [--promo-host URL] [--offline] [--console] [--pack-bundles DIR]\n"
           "              [--renderer gl|software] [--draw-every-frame]\n";
}

namespace {

bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

bool ParseInt(std::string_view s, int& out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") o.headless = true;
        else if (arg == "--offline") o.offline = true;
        else if (arg == "--console") o.console = true;
        else if (arg == "--draw-every-frame") o.drawEveryFrame = true;
        else if (arg == "--help" || arg == "-h") o.help = true;
        else if (arg == "--frame-time") {
            if (!value(v)) return std::nullopt;
            if (!ParseDouble(v, o.frameTime) || o.frameTime <= 0 || o.frameTime > 1) {
                error = "--frame-time wants seconds between 0 and 1";
                return std::nullopt;
            }
        } else if (arg == "--seconds") {
            double s = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseDouble(v, s) || s < 0) {
                error = "--seconds wants a number of seconds";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (arg == "--scene") { if (!value(o.scene)) return std::nullopt; }
        else if (arg == "--map") { if (!value(o.map)) return std::nullopt; }
        else if (arg == "--plane") { if (!value(o.plane)) return std::nullopt; }
        else if (arg == "--input") { if (!value(o.inputFile)) return std::nullopt; }
        else if (arg == "--record") { if (!value(o.recordFile)) return std::nullopt; }
        else if (arg == "--events") { if (!value(o.eventsFile)) return std::nullopt; }
        else if (arg == "--lang") { if (!value(o.lang)) return std::nullopt; }
        else if (arg == "--channel") {
            if (!value(o.channel)) return std::nullopt;
            static constexpr const char* kChannels[] = {"GoogleFree", "GooglePaid", "AmazonFree", "AmazonPaid",
                                                        "HuaWeiFree", "HuaWeiPaid", "ApplePay"};
            if (std::find(std::begin(kChannels), std::end(kChannels), o.channel) == std::end(kChannels)) {
                error = "--channel wants one of GoogleFree, GooglePaid, AmazonFree, AmazonPaid, HuaWeiFree, "
                        "HuaWeiPaid, ApplePay";
                return std::nullopt;
            }
        }
        else if (arg == "--data-dir") { if (!value(o.dataDir)) return std::nullopt; }
        else if (arg == "--promo-host") { if (!value(o.promoHost)) return std::nullopt; }
        else if (arg == "--pack-bundles") { if (!value(o.packBundles)) return std::nullopt; }
        else if (arg == "--renderer") {
            if (!value(o.renderer)) return std::nullopt;
            if (o.renderer != "gl" && o.renderer != "software") {
                error = "--renderer wants gl or software";
                return std::nullopt;
            }
        }
        else if (arg == "--screenshot") {
            if (!value(v)) return std::nullopt;
            auto colon = v.find(':');
            ScreenshotRequest r;
            if (colon == std::string::npos || colon + 1 >= v.size() || !ParseDouble(v.substr(0, colon), r.time) ||
                r.time < 0) {
                error = "--screenshot wants T:PATH";
                return std::nullopt;
            }
            r.path = v.substr(colon + 1);
            o.screenshots.push_back(r);
        } else if (arg == "--size") {
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            if (x == std::string::npos || !ParseInt(std::string_view(v).substr(0, x), o.width) ||
                !ParseInt(std::string_view(v).substr(x + 1), o.height) || o.width < 64 || o.height < 64 ||
                o.width > 8192 || o.height > 8192) {
                error = "--size wants WxH, e.g. 1280x720";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace sky
