// The windowed game's main loop. One implementation per platform
// (engine/platform/<platform>/*MainLoop.cpp): the desktop loops itself, one frame per display
// refresh; a browser hands the frame to the page's animation frames instead and returns at once.
#pragma once

#include <functional>

namespace sky {

// Calls frame(seconds since the last frame) once per display refresh until it returns false.
void RunMainLoop(double refreshRate, std::function<bool(float deltaSeconds)> frame);

}  // namespace sky
