// The desktop's main loop. The swap waits for the refresh where vsync works; where it does not
// (virtual machines, remote and virtual desktops, drivers that ignore it) the loop waits out the
// rest of the refresh itself, so the game never spends a core drawing frames nobody sees.
#include "engine/platform/MainLoop.h"

#include <chrono>
#include <thread>

namespace sky {

void RunMainLoop(double refreshRate, std::function<bool(float deltaSeconds)> frame) {
    using Clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / refreshRate));
    auto last = Clock::now();
    auto next = last;
    for (;;) {
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (!frame(dt)) break;
        next += period;
        if (const auto end = Clock::now(); end < next) std::this_thread::sleep_until(next);
        else next = end;  // a slow frame: start counting again, never race to catch up
    }
}

}  // namespace sky
