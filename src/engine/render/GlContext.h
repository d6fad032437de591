// The GL context the GL backend draws with, and where its entry points come from. One
// implementation per platform (engine/platform/<platform>/*GlContext.cpp): on the desktop, EGL
// without a window (Mesa's software rasteriser headless) or SDL's for a window.
#pragma once

#include <glm/vec2.hpp>

#include <memory>
#include <string>

struct SDL_Window;

namespace sky {

class GlContext {
public:
    virtual ~GlContext() = default;
    virtual bool MakeCurrent() = 0;
    virtual void Release() = 0;
    virtual void Swap() {}
    // Offscreen, after a frame is sent: waits until the frame before it is drawn, so at most one
    // frame is queued ahead. False where the context cannot tell (the caller then waits for all).
    virtual bool Throttle() { return false; }
    virtual glm::ivec2 DrawableSize() const = 0;
    // A GL ES 2 entry point by name; null when there is none.
    virtual void* ProcAddress(const char* name) const = 0;

    // A context without a window, current on this thread, for drawing into a framebuffer object
    // of the given size. Safe to call on any thread. Null with the reason in `why`.
    static std::unique_ptr<GlContext> Offscreen(int width, int height, std::string& why);
    // Starts loading the GL driver on a worker thread, so that a context made later on any
    // thread finds it loaded: loading it is most of the cost of bringing GL up.
    static void LoadDriverSoon();
    // Whether a window's context may wait for the first frame, so that the first pictures start
    // rasterising on workers while the driver comes up. Where pictures are at hand (prepared
    // files) and the game's thread must never wait on a worker, the context comes with the window.
    static bool WindowContextMayWait();
    // The context of a window made with SDL_WINDOW_OPENGL. Null with the reason in `why`.
    static std::unique_ptr<GlContext> ForWindow(SDL_Window* window, bool vsync, std::string& why);
};

}  // namespace sky
