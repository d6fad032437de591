// Engine-internal: the batched OpenGL ES 2 backend, on a window's GL context or headless through
// EGL (Mesa's software rasteriser on a machine without a GPU).
#pragma once

#include "engine/render/DeviceBackend.h"

#include <future>
#include <string>

struct SDL_Window;

namespace sky {

// Offscreen: a context without a window drawing into a framebuffer object of the given size.
// Safe to call on any thread; the result is then attached with AttachGlBackend on the
// thread that draws. Null with the reason in `why` when GL cannot start.
std::unique_ptr<DeviceBackend> MakeOffscreenGlBackend(int width, int height, std::string& why);
// Makes the backend's context current on this thread (after it was made on another).
bool AttachGlBackend(DeviceBackend& backend);
// A window made with SDL_WINDOW_OPENGL; null with the reason in `why`.
std::unique_ptr<DeviceBackend> MakeWindowGlBackend(SDL_Window* window, bool vsync, std::string& why);

}  // namespace sky
