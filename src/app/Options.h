// The command line of the skyhop executable.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sky {

struct ScreenshotRequest {
    double time = 0;
    std::string path;
};

// A headless frame lasts between a millisecond and the longest frame the clock takes whole, so
// the run's clock is exactly frames x frame time and always moves.
inline constexpr double kMinFrameTime = 0.001;
inline constexpr double kMaxFrameTime = 1.0 / 3.0;

struct Options {
    bool headless = false;
    double frameTime = 1.0 / 60.0;
    std::optional<double> seconds;  // stop after this much run time (frames x frame time)
    std::string scene;              // start here instead of the build's start scene
    std::string map, plane;
    std::string inputFile, recordFile, eventsFile;
    std::string frameTimesFile;  // one line per frame: logic, draw and total wall-clock ms
    std::string audioOut;  // write the mix to this WAV file instead of the sound card
    std::vector<ScreenshotRequest> screenshots;
    std::string lang, channel;
    int width = 1280, height = 720;
    bool sizeGiven = false;  // --size was given; else a window opens at a size fitting the desktop
    std::string dataDir;
    std::string promoHost;
    bool offline = false;
    bool console = false;
    std::string renderer;     // "gl" or "software"; empty picks GL where it starts
    bool drawEveryFrame = false;  // headless: draw every frame, not only those with a screenshot
    std::string packBundles;  // write every scene and template as a bundle into this folder, then exit
    bool fullscreen = false;
    std::optional<unsigned long long> seed;  // fixes the game's random numbers, so a run repeats
    bool help = false;
    bool version = false;
};

// Parses argv; on a bad option returns nullopt and sets `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
// The short usage shown after a bad option, and the full --help text (one line per option).
const char* Usage();
const char* Help();

}  // namespace sky
