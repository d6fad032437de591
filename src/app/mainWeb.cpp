// skyhop in the browser. The page owns the loop: the game draws one frame per animation frame
// and returns to the browser in between. The page's script (web/skyhop.js) has mounted the save
// folder and read it back before main; written saves go back to the device from here.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "app/GameHost.h"
#include "app/Options.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/audio/SoundSynth.h"

namespace {

struct Loop {
    std::unique_ptr<sky::GameHost> host;
    double last = 0;
};

void Step(void* arg) {
    auto& loop = *static_cast<Loop*>(arg);
    const double now = emscripten_get_now();
    // A tab in the background gets no frames; coming back is one frame, not a leap.
    const float dt = static_cast<float>(std::min(now - loop.last, 250.0) / 1000.0);
    loop.last = now;
    loop.host->Frame(dt);
    if (loop.host->platform().quitRequested()) emscripten_cancel_main_loop();
}

Loop loop;

}  // namespace

// For the page and its tests: where an object is on the canvas ("x y" in canvas pixels, empty
// when there is none), and a value from the save file (text, or the number as text).
extern "C" EMSCRIPTEN_KEEPALIVE const char* skyhop_locate(const char* name) {
    static std::string out;
    out.clear();
    if (!loop.host) return out.c_str();
    if (auto p = loop.host->Locate(name)) out = std::to_string(p->x) + " " + std::to_string(p->y);
    return out.c_str();
}

// The run's clock (seconds), which touch scripts and the events' "t" follow.
extern "C" EMSCRIPTEN_KEEPALIVE double skyhop_run_time() { return loop.host ? loop.host->RunTime() : 0.0; }

extern "C" EMSCRIPTEN_KEEPALIVE const char* skyhop_saved(const char* key) {
    static std::string out;
    auto& store = sky::PlayerPrefs::Get();
    out = store.GetString(key, "");
    if (out.empty() && store.HasKey(key)) out = std::to_string(store.GetInt(key, 0));
    return out.c_str();
}

int main(int argc, char** argv) {
    std::string error;
    auto options = sky::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "skyhop: %s\n", error.c_str());
        return 2;
    }
    // The page's thread may not wait: a clip it makes itself is made without helper threads,
    // whose results it would have to wait for.
    sky::SoundSynth::threads = 1;
    // Never ends: the browser keeps calling Step, and the page closing is the game's end.
    loop.host = std::make_unique<sky::GameHost>(*options);
    if (!loop.host->Boot()) return 1;
    loop.last = emscripten_get_now();
    emscripten_set_main_loop_arg(&Step, &loop, 0, true);
    return 0;
}
