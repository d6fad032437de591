/*
 * Turns the command line into an Options value and holds the usage and help texts. ParseOptions
 * goes through the arguments once, left to right, checking values as it meets them. The first
 * mistake sets the error text and drops everything read so far, so a caller gets a complete
 * Options or none. A repeated option overwrites its earlier value, except --screenshot, which adds
 * to a list. The two texts are written by hand, so a new option needs a branch in the parser and
 * an entry in both.
 */
#include "app/Options.h"

#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cmath>
#include <cstring>

namespace sky {

const char* Usage() {
    return "usage: skyhop [--headless] [--frame-time S] [--seconds S] [--scene NAME] [--map NAME]\n"
           "              [--plane NAME] [--input FILE] [--record FILE] [--screenshot T:PATH]...\n"
           "              [--events FILE] [--frame-times FILE] [--lang CODE] [--channel NAME]\n"
           "              [--size WxH] [--data-dir DIR] [--promo-host URL] [--offline] [--console]\n"
           "              [--pack-bundles DIR] [--fullscreen] [--renderer gl|software] [--draw-every-frame]\n"
           "              [--help] [--seed N] [--audio-out FILE] [--version]\n";
}

// The ranges, defaults and channel names here are plain text, repeated from the checks in
// ParseOptions and its error messages. Changing a limit there means changing it here too.
const char* Help() {
    return "skyhop: a children's flying game\n"
           "\n"
           "usage: skyhop [options]\n"
           "  --headless           no window and no sound card; frames run as fast as possible\n"
           "  --frame-time S       frame time of a headless run, 0.001 to 0.333 (default 1/60)\n"
           "  --seconds S          stop after S seconds of run time (headless default: 10, or the\n"
           "                       touch script's end + 2)\n"
           "  --scene NAME         start in that scene instead of the splash\n"
           "  --map NAME           the map chosen before the start (e_01 ... e_06)\n"
           "  --plane NAME         the plane chosen before the start (playerplane_a ... _f)\n"
           "  --input FILE         replay a touch script\n"
           "  --record FILE        write what the fingers and keys did, in the same format\n"
           "  --screenshot T:PATH  write a PNG of the frame at run time T (repeatable)\n"
           "  --events FILE        one JSON object per line: scenes, sounds, warnings, links, quit\n"
           "  --frame-times FILE   one line per frame: wall-clock ms of logic, drawing and in all\n"
           "  --audio-out FILE     write the sound to FILE (WAV, 44.1 kHz 16-bit stereo) instead of\n"
           "                       the sound card, in step with the run clock\n"
           "  --lang CODE          device language, e.g. zh-Hans, zh-Hant, en\n"
           "  --channel NAME       store channel: GoogleFree, GooglePaid, AmazonFree, AmazonPaid,\n"
           "                       HuaWeiFree, HuaWeiPaid, ApplePay\n"
           "  --size WxH           window or screen size in pixels (default: a window two thirds\n"
           "                       of the desktop's height in 16:9; headless 1280x720)\n"
           "  --fullscreen         start in fullscreen (F11 or Alt+Enter toggles it)\n"
           "  --data-dir DIR       where the save file, caches and logs live\n"
           "  --promo-host URL     one server for every promotion feed and picture\n"
           "  --offline            behave as if there were no network\n"
           "  --console            show the on-screen log console\n"
           "  --pack-bundles DIR   write every scene, template and sound as a bundle, then exit\n"
           "  --draw-every-frame   headless: draw every frame, not only those a screenshot is due in\n"
           "  --seed N             seed the game's random numbers, so a scripted run repeats exactly\n"
           "  --renderer NAME      gl (the default where it starts) or software\n"
           "  --help               show this help and exit\n"
           "  --version            print the version and exit\n";
}

namespace {

// Accepts the string only when all of it is a number: "1.5s" fails because strtod stops at the s.
// The empty string needs its own test, since strtod would leave end on the terminator and it would
// pass as 0. The finite test refuses "inf", "nan" and overflows such as "1e999". The result may be
// written even when this returns false.
bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// Takes a view because --size passes pieces of a longer string that have no terminator of their
// own. Spaces, a leading plus, trailing characters and values too large for an int all fail, and
// so does an empty piece.
bool ParseInt(std::string_view s, int& out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

}  // namespace

// Options are checked one at a time, not against each other, so --frame-time is accepted without
// --headless. Help and version only set a flag and the rest of the line is still read: "--help
// --bogus" is an error.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    // argv[0] is the program's name, so reading starts at 1.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument and moves the loop's own index past it, so it isn't read again
        // as an option. It is taken whatever it looks like: "--scene --headless" asks for a scene
        // called "--headless". On a missing value the error is already set, so callers just
        // return.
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
        else if (arg == "--version") o.version = true;
        else if (arg == "--fullscreen") o.fullscreen = true;
        else if (arg == "--frame-time") {
            if (!value(v)) return std::nullopt;
            // Both limits are themselves allowed. Parsing straight into the result does no harm,
            // since a refused value discards the whole Options.
            if (!ParseDouble(v, o.frameTime) || o.frameTime < kMinFrameTime || o.frameTime > kMaxFrameTime) {
                error = "--frame-time wants seconds between 0.001 and 0.333";
                return std::nullopt;
            }
        } else if (arg == "--seconds") {
            double s = 0;
            if (!value(v)) return std::nullopt;
            // As long as a touch script may run, so a run always ends.
            if (!ParseDouble(v, s) || s < 0 || s > InputScript::kLatestStep) {
                error = "--seconds wants a number of seconds, at most a day (86400)";
                return std::nullopt;
            }
            // Assigned only when the option is given, so otherwise o.seconds keeps its initial
            // state.
            o.seconds = s;
        } else if (arg == "--scene") { if (!value(o.scene)) return std::nullopt; }
        else if (arg == "--map") { if (!value(o.map)) return std::nullopt; }
        else if (arg == "--plane") { if (!value(o.plane)) return std::nullopt; }
        else if (arg == "--input") { if (!value(o.inputFile)) return std::nullopt; }
        else if (arg == "--record") { if (!value(o.recordFile)) return std::nullopt; }
        else if (arg == "--events") { if (!value(o.eventsFile)) return std::nullopt; }
        else if (arg == "--frame-times") { if (!value(o.frameTimesFile)) return std::nullopt; }
        else if (arg == "--audio-out") { if (!value(o.audioOut)) return std::nullopt; }
        else if (arg == "--lang") { if (!value(o.lang)) return std::nullopt; }
        else if (arg == "--channel") {
            if (!value(o.channel)) return std::nullopt;
            static constexpr const char* kChannels[] = {"GoogleFree", "GooglePaid", "AmazonFree", "AmazonPaid",
                                                        "HuaWeiFree", "HuaWeiPaid", "ApplePay"};
            // The match is exact, so "googlefree" is refused.
            if (std::find(std::begin(kChannels), std::end(kChannels), o.channel) == std::end(kChannels)) {
                error = "--channel wants one of GoogleFree, GooglePaid, AmazonFree, AmazonPaid, HuaWeiFree, "
                        "HuaWeiPaid, ApplePay";
                return std::nullopt;
            }
        }
        else if (arg == "--seed") {
            unsigned long long seed = 0;
            if (!value(v)) return std::nullopt;
            // Reads an unsigned 64-bit value and refuses a minus sign, where strtoull would wrap
            // "-1" to a huge seed. The pointer test refuses leftovers such as "12abc". Zero is a
            // valid seed.
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
            if (ec != std::errc() || ptr != v.data() + v.size()) {
                error = "--seed wants a whole number";
                return std::nullopt;
            }
            o.seed = seed;
        }
        else if (arg == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
            // An empty argument still counts as a value for the helper, so it has to be refused
            // here. Options such as --scene accept an empty string.
            if (o.dataDir.empty()) {
                error = "--data-dir wants a folder";
                return std::nullopt;
            }
        }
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
            // Splits at the first colon, so the path may contain more of them:
            // "1.5:C:/shots/a.png" gives time 1.5 and path "C:/shots/a.png". An empty path fails
            // the length test, and an empty time fails in ParseDouble.
            auto colon = v.find(':');
            ScreenshotRequest r;
            if (colon == std::string::npos || colon + 1 >= v.size() || !ParseDouble(v.substr(0, colon), r.time) ||
                r.time < 0) {
                error = "--screenshot wants T:PATH";
                return std::nullopt;
            }
            r.path = v.substr(colon + 1);
            // Requests are kept in command-line order, which need not be the order of their times.
            o.screenshots.push_back(r);
        } else if (arg == "--size") {
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            // The separator is tested first because the pieces on both sides depend on it, and the
            // limits are compared only after both sides have parsed. "1280x720" gives 1280 and
            // 720; "1280X720" fails for lack of a small x, and "1280x720x2" because "720x2" isn't
            // a whole number.
            if (x == std::string::npos || !ParseInt(std::string_view(v).substr(0, x), o.width) ||
                !ParseInt(std::string_view(v).substr(x + 1), o.height) || o.width < 64 || o.height < 64 ||
                o.width > 8192 || o.height > 8192) {
                error = "--size wants WxH with sides from 64 to 8192, e.g. 1280x720";
                return std::nullopt;
            }
            // Records that the size was asked for, which the numbers alone can't show when they
            // equal the defaults.
            o.sizeGiven = true;
        } else {
            // Also reached by a bare word without dashes and by the "--seed=5" form, because
            // values have to be separate arguments.
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace sky
