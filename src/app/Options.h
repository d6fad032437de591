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

struct Options {
    bool headless = false;
    double frameTime = 1.0 / 60.0;
    std::optional<double> seconds;  // stop after this much game time
    std::string scene;              // start here instead of the build's start scene
    std::string map, plane;
    std::string inputFile, recordFile, eventsFile;
    std::vector<ScreenshotRequest> screenshots;
    std::string lang, channel;
    int width = 1280, height = 720;
    std::string dataDir;
    std::string promoHost;
    bool offline = false;
    bool console = false;
    std::string renderer;     // "gl" or "software"; empty picks GL where it starts
    bool drawEveryFrame = false;  // headless: draw every frame, not only those with a screenshot
    std::string packBundles;  // write every scene and template as a bundle into this folder, then exit
    bool fullscreen = false;
    bool help = false;
    bool version = false;
};

// Parses argv; on a bad option returns nullopt and sets `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
// The short usage shown after a bad option, and the full --help text (one line per option).
const char* Usage();
const char* Help();

}  // namespace sky
