#include "engine/platform/desktop/SdlDisplay.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <string>

#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/core/ResourceStore.h"

namespace sky {

namespace {

std::optional<Key> MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE: case SDLK_AC_BACK: return Key::Escape;
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN: return Key::Enter;
        case SDLK_BACKQUOTE: return Key::Backquote;
        case SDLK_F1: return Key::F1;
        case SDLK_F2: return Key::F2;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        default: return std::nullopt;
    }
}

// The game's icon from its content; the desktop entry installs the same picture.
void SetIcon(SDL_Window* window) {
    auto file = ResourceStore::DefaultContentDir() / "resources" / "Textures" / "Icon" / "skyhop.svg";
    if (SDL_Surface* icon = IMG_Load(file.string().c_str())) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    } else {
        Log::Info(std::string("window: no icon (") + IMG_GetError() + ")");
    }
}

// Smaller than this the title and the buttons no longer fit; the window manager keeps it.
constexpr int kMinWidth = 640, kMinHeight = 360;
// Narrower than 4:3 the screens crop their sides (the title word first).
constexpr float kMinAspect = 4.0f / 3.0f;

// Opens at two thirds of the desktop's shorter side in 16:9 (`chooseSize`), or keeps the size the
// player asked for; either way made to fit inside the desktop, keeping its shape.
void FitToDesktop(SDL_Window* window, bool chooseSize) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable) != 0) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const int askedW = w, askedH = h;
    if (chooseSize) {
        h = std::max(kMinHeight, std::min(usable.w, usable.h) * 2 / 3);
        w = h * 16 / 9;
    }
    if (w > usable.w || h > usable.h) {
        const float scale = std::min(float(usable.w) / float(w), float(usable.h) / float(h));
        const int fw = std::max(64, int(float(w) * scale)), fh = std::max(64, int(float(h) * scale));
        if (!chooseSize)
            Log::Warning("window: " + std::to_string(w) + "x" + std::to_string(h) + " is larger than the desktop (" +
                         std::to_string(usable.w) + "x" + std::to_string(usable.h) + "), opening at " +
                         std::to_string(fw) + "x" + std::to_string(fh));
        w = fw, h = fh;
    }
    if (w == askedW && h == askedH) return;
    SDL_SetWindowSize(window, w, h);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

}  // namespace

SdlDisplay::SdlDisplay(RenderSystem& renderer, bool window, bool chooseSize)
    : renderer_(renderer), window_(window) {
    renderer_.drawEveryFrame = window;
    RenderDevice* device = renderer_.device();
    if (device) StartSize(device->Size());
    if (!window_ || !device || !device->NativeWindow()) return;
    SDL_Window* w = device->NativeWindow();
    SDL_SetWindowTitle(w, "SkyHop");
    SetIcon(w);
    SDL_SetWindowMinimumSize(w, kMinWidth, kMinHeight);
    if (!(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN)) FitToDesktop(w, chooseSize);
    // SDL holds the screensaver back from the start; the game asks for it only while flying.
    SDL_EnableScreenSaver();
}

bool SdlDisplay::fullscreen() const {
    RenderDevice* device = renderer_.device();
    SDL_Window* w = device ? device->NativeWindow() : nullptr;
    return w ? (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0 || CoversItsDisplay(w) : fullscreen_;
}

// The window manager's own fullscreen (its key or menu) is not in SDL's flags; a window whose
// inside is the whole display is taken for it.
bool SdlDisplay::CoversItsDisplay(SDL_Window* w) {
    SDL_Rect bounds{};
    int width = 0, height = 0;
    SDL_GetWindowSize(w, &width, &height);
    return SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(w), &bounds) == 0 && width == bounds.w &&
           height == bounds.h;
}

void SdlDisplay::KeepLandscape() {
    RenderDevice* device = renderer_.device();
    SDL_Window* w = device ? device->NativeWindow() : nullptr;
    if (!w || (SDL_GetWindowFlags(w) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) || CoversItsDisplay(w)) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(w, &width, &height);
    if (height <= 0 || float(width) / float(height) >= kMinAspect - 0.01f) return;
    SDL_SetWindowSize(w, width, std::max(kMinHeight, int(float(width) / kMinAspect)));
}

void SdlDisplay::SetFullscreen(bool on) {
    RenderDevice* device = renderer_.device();
    SDL_Window* w = device ? device->NativeWindow() : nullptr;
    if (!w) return;
    // SDL leaves only a fullscreen it made: one the window manager made is first made SDL's.
    const bool theirs = !on && !(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) && CoversItsDisplay(w);
    if ((theirs && SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) ||
        SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Info(std::string("window: cannot change fullscreen (") + SDL_GetError() + ")");
        return;
    }
    fullscreen_ = on;
    if (theirs && windowed_.x > 0) {
        SDL_SetWindowSize(w, windowed_.x, windowed_.y);
        SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

double SdlDisplay::RefreshRate() const {
    RenderDevice* device = renderer_.device();
    SDL_Window* w = device ? device->NativeWindow() : nullptr;
    SDL_DisplayMode mode{};
    if (w && SDL_GetWindowDisplayMode(w, &mode) == 0 && mode.refresh_rate >= 24) return mode.refresh_rate;
    return Display::RefreshRate();
}

void SdlDisplay::WaitForEvents(double seconds) {
    if (window_) SDL_WaitEventTimeout(nullptr, std::max(1, int(seconds * 1000.0)));
}

bool SdlDisplay::PumpEvents(Input& input) {
    bool open = true;
    SDL_Event e;
    if (window_) {
        while (SDL_PollEvent(&e))
            if (!Dispatch(e, input)) open = false;
        if (SDL_Window* w = renderer_.device() ? renderer_.device()->NativeWindow() : nullptr; w && !fullscreen())
            SDL_GetWindowSize(w, &windowed_.x, &windowed_.y);
        // Asked for in the last frame, not only while it ran: the answer holds until the next one.
        const bool awake = TakeKeepAwake();
        if (awake != screenHeldAwake_) {
            awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
            screenHeldAwake_ = awake;
        }
        // A paused game shows the same picture: one frame as it pauses, then only when the
        // window system asks for it again.
        if (still_ != !input.focused()) {
            still_ = !input.focused();
            renderer_.drawEveryFrame = !still_;
            renderer_.DrawNextFrame();
        }
    }
    // A window the user resized or made fullscreen, or a picture a script resized, lays out anew.
    if (RenderDevice* device = renderer_.device()) NoteSize(device->Size());
    return open;
}

void SdlDisplay::RequestSize(glm::ivec2 size) {
    RenderDevice* device = renderer_.device();
    if (!device) return;
    if (fullscreen()) SetFullscreen(false);
    device->Resize(size.x, size.y);
}

bool SdlDisplay::Dispatch(const SDL_Event& e, Input& input) {
    RenderDevice* device = renderer_.device();
    const glm::ivec2 size = device ? device->Size() : glm::ivec2(1280, 720);
    switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED: input.SetFocused(false); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED: input.SetFocused(true); break;
                case SDL_WINDOWEVENT_EXPOSED: renderer_.DrawNextFrame(); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    KeepLandscape();
                    renderer_.DrawNextFrame();
                    break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.PointerDown(0, {float(e.button.x), float(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
                input.PointerMove(0, {float(e.motion.x), float(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.PointerUp(0, {float(e.button.x), float(e.button.y)});
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.Wheel({flip * e.wheel.preciseX, flip * e.wheel.preciseY}, {float(e.wheel.mouseX), float(e.wheel.mouseY)});
            break;
        }
        // Touches get ids after the mouse's 0; SDL gives their places as fractions of the window.
        case SDL_FINGERDOWN:
            input.PointerDown(1 + int(e.tfinger.fingerId % 7), {e.tfinger.x * size.x, e.tfinger.y * size.y});
            break;
        case SDL_FINGERMOTION:
            input.PointerMove(1 + int(e.tfinger.fingerId % 7), {e.tfinger.x * size.x, e.tfinger.y * size.y});
            break;
        case SDL_FINGERUP:
            input.PointerUp(1 + int(e.tfinger.fingerId % 7), {e.tfinger.x * size.x, e.tfinger.y * size.y});
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11 ||
                (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0)) {
                SetFullscreen(!fullscreen());
                break;
            }
            if (auto k = MapKey(e.key.keysym.sym)) input.KeyDown(*k);
            break;
        case SDL_KEYUP:
            if (auto k = MapKey(e.key.keysym.sym)) input.KeyUp(*k);
            break;
        default: break;
    }
    return true;
}

void SdlDisplay::QueueScreenshot(const std::string& path) { renderer_.QueueScreenshot(path); }

std::vector<std::pair<std::string, bool>> SdlDisplay::TakeScreenshotResults() { return renderer_.TakeScreenshotResults(); }

std::optional<Vec2> SdlDisplay::ScreenCentre(GameObject& object) {
    // Through the camera that sees the object's layer, nearest the top first (UI over the world).
    std::vector<Camera*> cams = renderer_.cameras();
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth > b->depth; });
    Vec3 centre = object.position();
    if (auto* r = object.GetComponent<Renderer>()) centre = r->worldBounds().centre();
    for (Camera* c : cams) {
        if (!c->IsActiveAndEnabled() || !c->SeesLayer(object.layer())) continue;
        Vec3 s = c->WorldToScreenPoint(centre);
        if (s.z < 0 && !c->orthographic) continue;
        if (s.x < 0 || s.y < 0 || s.x > c->pixelWidth() || s.y > c->pixelHeight()) continue;
        return Vec2(s.x, s.y);
    }
    return std::nullopt;
}

}  // namespace sky
