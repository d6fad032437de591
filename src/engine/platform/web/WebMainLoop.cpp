// In the browser the page owns the loop: each animation frame calls the game's frame once and
// returns to the browser. The loop never returns to its caller, whose objects must therefore
// outlive the page (app/mainWeb.cpp keeps its host alive for good).
#include "engine/platform/MainLoop.h"

#include <emscripten.h>

#include <algorithm>
#include <memory>

namespace sky {

void RunMainLoop(double, std::function<bool(float deltaSeconds)> frame) {
    struct Loop {
        std::function<bool(float)> frame;
        double last;
    };
    static std::unique_ptr<Loop> loop;
    loop = std::make_unique<Loop>(Loop{std::move(frame), emscripten_get_now()});
    emscripten_set_main_loop_arg(
        [](void* arg) {
            auto& l = *static_cast<Loop*>(arg);
            const double now = emscripten_get_now();
            // A tab in the background gets no frames; coming back is one frame, not a leap.
            const float dt = static_cast<float>(std::min(now - l.last, 250.0) / 1000.0);
            l.last = now;
            if (!l.frame(dt)) emscripten_cancel_main_loop();
        },
        loop.get(), 0, true);
}

}  // namespace sky
