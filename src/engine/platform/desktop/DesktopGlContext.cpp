// The desktop's GL contexts: EGL without a window (a surfaceless display needs no X server and no
// GPU), SDL's for a window.
#include "engine/render/GlContext.h"
#include "engine/platform/desktop/EglPreload.h"

#include <SDL.h>

#include <cstdint>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <mutex>
#include <thread>

namespace sky {
namespace {

// The EGL display is started once per process and kept: starting it loads the driver, which is
// most of the cost of bringing GL up.
struct EglProcess {
    ~EglProcess() {
        // Destroying a joinable std::thread terminates the process, so exit waits for the preload
        // here.
        if (loader.joinable()) loader.join();
    }
    // Guards display and why: later callers block until the first attempt is over, and from then
    // on both are only read.
    std::once_flag once;
    EGLDisplay display = EGL_NO_DISPLAY;
    std::string why;
    std::thread loader;
};

EglProcess& Egl() {
    static EglProcess egl;
    return egl;
}

// Returns the shared display, starting it on the first call. A failure is kept too: later calls
// get EGL_NO_DISPLAY and the same reason without another attempt.
EGLDisplay EglDisplay(std::string& why) {
    EglProcess& egl = Egl();
    std::call_once(egl.once, [&egl] {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        EGLDisplay display = EGL_NO_DISPLAY;
        // A surfaceless display needs no X server and no GPU; the default one is the fallback.
        if (getPlatformDisplay != nullptr)
            // EGL_DEFAULT_DISPLAY is a pointer here and an int in the browser's EGL headers.
            display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, (void*)(std::intptr_t)EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        EGLint major = 0;
        EGLint minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
            egl.why = "EGL does not start (error " + std::to_string(eglGetError()) + ")";
            return;
        }
        // Set only after eglInitialize succeeded, so any display handed out is ready for use.
        egl.display = display;
    });
    why = egl.why;
    return egl.display;
}

// An off-screen OpenGL ES 2 context. It owns its context, pbuffer and pending fence, but not the
// display, which belongs to the process and is left running for other contexts.
class EglContext final : public GlContext {
public:
    ~EglContext() override {
        if (queued_ != EGL_NO_SYNC_KHR) destroySync_(display_, queued_);
        if (context_ != EGL_NO_CONTEXT) {
            // EGL only marks a current context for deletion, so it is unbound from this thread
            // first and can go at once.
            if (eglGetCurrentContext() == context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display_, context_);
        }
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    }
    // Keeps the CPU from running far ahead of the GPU. Each call fences the commands issued so
    // far, then waits for the fence of the call before: the first waits for nothing, the second
    // for frame 1, the third for frame 2. The context must be current. False means that no fence
    // was made and nothing was waited for.
    bool Throttle() override {
        if (createSync_ == nullptr) return false;
        EGLSyncKHR sent = createSync_(display_, EGL_SYNC_FENCE_KHR, nullptr);
        if (sent == EGL_NO_SYNC_KHR) return false;
        if (queued_ != EGL_NO_SYNC_KHR) {
            waitSync_(display_, queued_, 0, EGL_FOREVER_KHR);
            destroySync_(display_, queued_);
        }
        queued_ = sent;
        return true;
    }
    // Has to succeed before the other methods are used. The early returns clean up nothing
    // themselves: Offscreen drops the object and the destructor releases whatever was made by
    // then.
    bool Init(int width, int height, std::string& why) {
        width_ = width;
        height_ = height;
        display_ = EglDisplay(why);
        if (display_ == EGL_NO_DISPLAY) return false;
        // The bound API is per thread and decides which kind of context eglCreateContext makes.
        if (!eglBindAPI(EGL_OPENGL_ES_API)) {
            why = "EGL has no OpenGL ES";
            return false;
        }
        const char* extensions = eglQueryString(display_, EGL_EXTENSIONS);
        const bool surfaceless = extensions != nullptr && std::strstr(extensions, "EGL_KHR_surfaceless_context");
        const EGLint configWanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // eglChooseConfig can succeed with no match, hence the test of count as well.
        if (!eglChooseConfig(display_, configWanted, &config, 1, &count) || count < 1) {
            why = "EGL offers no OpenGL ES 2 configuration";
            return false;
        }
        const EGLint contextWanted[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextWanted);
        if (context_ == EGL_NO_CONTEXT) {
            why = "EGL cannot make an OpenGL ES 2 context";
            return false;
        }
        // Drawing goes into a framebuffer object; a 1x1 pbuffer stands in where a context
        // cannot be current without a surface.
        if (!surfaceless) {
            const EGLint pbuffer[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
            // A failure leaves EGL_NO_SURFACE, which such a context cannot be bound with, so
            // MakeCurrent below reports it.
            surface_ = eglCreatePbufferSurface(display_, config, pbuffer);
        }
        if (!MakeCurrent()) {
            why = "EGL cannot make the context current";
            return false;
        }
        if (extensions != nullptr && std::strstr(extensions, "EGL_KHR_fence_sync")) {
            createSync_ = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
            waitSync_ = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
            destroySync_ = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
            // Throttle tests createSync_ alone, so that pointer has to stand for all three
            // functions.
            if (waitSync_ == nullptr || destroySync_ == nullptr) createSync_ = nullptr;
        }
        return true;
    }
    bool MakeCurrent() override {
        // Spares the driver a rebind when this thread already has the context.
        if (eglGetCurrentContext() == context_) return true;
        return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
    }
    // A context can be current on one thread at a time, so its thread must let go before another
    // can bind it.
    void Release() override { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }
    // The size asked for in Init, not that of the pbuffer, which is 1x1 or absent.
    glm::ivec2 DrawableSize() const override { return {width_, height_}; }
    void* ProcAddress(const char* name) const override { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
    PFNEGLCREATESYNCKHRPROC createSync_ = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC waitSync_ = nullptr;
    PFNEGLDESTROYSYNCKHRPROC destroySync_ = nullptr;
    EGLSyncKHR queued_ = EGL_NO_SYNC_KHR;  // the last frame sent
    int width_ = 0;
    int height_ = 0;
};

// Borrows the window, which must outlive this object, and owns only the context.
class SdlGlContext final : public GlContext {
public:
    explicit SdlGlContext(SDL_Window* window) : window_(window) {}
    ~SdlGlContext() override {
        if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    }
    bool Init(bool vsync, std::string& why) {
        // SDL also makes the new context current, which the swap interval calls below depend on,
        // as they act on the current context.
        context_ = SDL_GL_CreateContext(window_);
        if (context_ == nullptr) {
            why = std::string("no OpenGL ES 2 context: ") + SDL_GetError();
            return false;
        }
        // Adaptive sync where offered, else plain vsync.
        if (vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
        // Set explicitly, because a driver may start with vsync on.
        if (!vsync) SDL_GL_SetSwapInterval(0);
        return true;
    }
    bool MakeCurrent() override {
        if (SDL_GL_GetCurrentContext() == context_) return true;
        return SDL_GL_MakeCurrent(window_, context_) == 0;
    }
    void Release() override { SDL_GL_MakeCurrent(window_, nullptr); }
    void Swap() override { SDL_GL_SwapWindow(window_); }
    // Asked anew on each call, so a resize shows up. On high-density displays these pixels can
    // outnumber the window's own units.
    glm::ivec2 DrawableSize() const override {
        int w = 0;
        int h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return {w, h};
    }
    void* ProcAddress(const char* name) const override { return SDL_GL_GetProcAddress(name); }

private:
    SDL_Window* window_;
    SDL_GLContext context_ = nullptr;
};

}  // namespace

// On success the context is current on the calling thread. On failure the result is null and why
// holds the reason.
std::unique_ptr<GlContext> GlContext::Offscreen(int width, int height, std::string& why) {
    auto context = std::make_unique<EglContext>();
    if (!context->Init(width, height, why)) return nullptr;
    return context;
}

void PreloadEglDriver() {
    // The window's context comes from SDL, but EGL's display loads the same driver library, and
    // the loader keeps it once loaded.
    EglProcess& egl = Egl();
    // A finished thread stays joinable until it is joined, so later calls start no second one.
    if (egl.loader.joinable()) return;
    egl.loader = std::thread([] {
        // The text is dropped here, but EglProcess keeps the reason for the next caller. One that
        // arrives during the load waits in call_once.
        std::string why;
        EglDisplay(why);
    });
}

std::unique_ptr<GlContext> GlContext::ForWindow(SDL_Window* window, bool vsync, std::string& why) {
    auto context = std::make_unique<SdlGlContext>(window);
    if (!context->Init(vsync, why)) return nullptr;
    return context;
}

}  // namespace sky
