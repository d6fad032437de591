// skyhop: a children's flying game.
#include <cstdio>

#include "app/GameHost.h"
#include "app/Options.h"

// Parsing comes first, and each early return leaves before a GameHost exists, so help and version
// start no game.
int main(int argc, char** argv) {
    std::string error;
    auto options = sky::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "skyhop: %s\n%s", error.c_str(), sky::Usage());
        // Status 2 marks a bad command line; 1 is the status of an export that wrote nothing.
        return 2;
    }
    if (options->help) {
        std::fputs(sky::Help(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("skyhop %s\n", SKYHOP_VERSION);
        return 0;
    }
    sky::GameHost host(*options);
    if (!options->packBundles.empty()) {
        int n = host.PackBundles(options->packBundles);
        std::printf("skyhop: wrote %d bundles to %s\n", n, options->packBundles.c_str());
        return n > 0 ? 0 : 1;
    }
    return host.Run();
}
