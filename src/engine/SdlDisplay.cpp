/*
 * Feeds SDL's window events into Input and tells where an object appears on screen. PumpEvents
 * drains the whole SDL queue on each call, after passing the current picture size to the Platform
 * system, and returns false once a quit event has come. Without a window it touches neither SDL
 * nor Platform and keeps returning true. Screenshots go straight through to the render system,
 * whose camera list also serves to place objects on screen.
 */
#include "engine/SdlDisplay.h"

#include <SDL.h>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/RenderDevice.h"
#include "engine/RenderSystem.h"
#include "engine/Renderer.h"

namespace sky {

SdlDisplay::SdlDisplay(RenderSystem& renderer, bool window) : renderer_(renderer), window_(window) {
    renderer_.drawEveryFrame = window;
}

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
}  // namespace

bool SdlDisplay::PumpEvents(Input& input) {
    if (!window_) return true;
    bool open = true;
    RenderDevice* device = renderer_.device();
    // The size also scales touches below, so a default stands in while there is no device.
    glm::ivec2 size = device ? device->Size() : glm::ivec2(1280, 720);
    auto* platform = World::Current() ? World::Current()->GetSystem<Platform>() : nullptr;
    if (platform) {
        platform->screenWidth = size.x;
        platform->screenHeight = size.y;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL can also report a touch as a mouse event marked SDL_TOUCH_MOUSEID. Those are
                // skipped, since the finger cases already deliver the touch and it would count
                // twice.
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
            // Touches get ids after the mouse's 0.
            case SDL_FINGERDOWN:
                // The same formula in all three finger cases keeps one id from down to up:
                // fingerId 9 gives 1 + 2 = 3, and 0 stays the mouse's. SDL gives finger positions
                // as fractions of the window, so 0.5 across a width of 1280 becomes 640.
                input.PointerDown(1 + int(e.tfinger.fingerId % 7), {e.tfinger.x * size.x, e.tfinger.y * size.y});
                break;
            case SDL_FINGERMOTION:
                input.PointerMove(1 + int(e.tfinger.fingerId % 7), {e.tfinger.x * size.x, e.tfinger.y * size.y});
                break;
            case SDL_FINGERUP:
                input.PointerUp(1 + int(e.tfinger.fingerId % 7), {e.tfinger.x * size.x, e.tfinger.y * size.y});
                break;
            case SDL_KEYDOWN:
                // Repeats of a held key are dropped, so one press gives one KeyDown.
                if (!e.key.repeat)
                    if (auto k = MapKey(e.key.keysym.sym)) input.KeyDown(*k);
                break;
            case SDL_KEYUP:
                if (auto k = MapKey(e.key.keysym.sym)) input.KeyUp(*k);
                break;
            default: break;
        }
    }
    return open;
}

void SdlDisplay::QueueScreenshot(const std::string& path) { renderer_.QueueScreenshot(path); }

std::vector<std::pair<std::string, bool>> SdlDisplay::TakeScreenshotResults() { return renderer_.TakeScreenshotResults(); }

std::optional<Vec2> SdlDisplay::ScreenCentre(GameObject& object) {
    // Through the camera that sees the object's layer, nearest the top first (UI over the world).
    std::vector<Camera*> cams = renderer_.cameras();
    // Sorts a local copy, leaving the renderer's own order alone; cameras of equal depth keep
    // their order.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth > b->depth; });
    Vec3 centre = object.position();
    // The middle of what is drawn can lie away from the object's position, so the bounds win when
    // there is a Renderer.
    if (auto* r = object.GetComponent<Renderer>()) centre = r->worldBounds().centre();
    for (Camera* c : cams) {
        if (!c->IsActiveAndEnabled() || !c->SeesLayer(object.layer())) continue;
        Vec3 s = c->WorldToScreenPoint(centre);
        // A point behind a perspective camera can still project to coordinates within the picture,
        // so its depth is checked first.
        if (s.z < 0 && !c->orthographic) continue;
        if (s.x < 0 || s.y < 0 || s.x > c->pixelWidth() || s.y > c->pixelHeight()) continue;
        return Vec2(s.x, s.y);
    }
    return std::nullopt;
}

}  // namespace sky
