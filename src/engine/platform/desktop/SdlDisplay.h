// The desktop display: a window (or an offscreen picture when headless) drawn by the render
// system, with SDL's mouse, touch and key events fed into Input.
#pragma once

#include "engine/platform/Display.h"

union SDL_Event;
struct SDL_Window;

namespace sky {

class RenderSystem;

class SdlDisplay final : public Display {
public:
    // A window gets the game's title and icon and a minimum size, and is kept inside the desktop
    // it opens on; with `chooseSize` it opens at a size fitting that desktop instead of the
    // device's size. The screensaver may run unless a frame asks to keep the screen awake.
    SdlDisplay(RenderSystem& renderer, bool window, bool chooseSize = false);

    bool PumpEvents(Input& input) override;
    // One device event into input: pointer, touch, wheel and keys; focus lost or window
    // minimised pauses, focus back or restored resumes; F11 and Alt+Enter toggle fullscreen.
    // False for a request to close. PumpEvents calls it for every pending event.
    bool Dispatch(const SDL_Event& event, Input& input);
    void SetFullscreen(bool on);
    // The window was opened fullscreen.
    void MarkFullscreen() { fullscreen_ = true; }
    // Also when the window manager made it so.
    bool fullscreen() const;
    void QueueScreenshot(const std::string& path) override;
    std::vector<std::pair<std::string, bool>> TakeScreenshotResults() override;
    std::optional<Vec2> ScreenCentre(GameObject& object) override;
    bool IsWindow() const override { return window_; }
    double RefreshRate() const override;
    void WaitForEvents(double seconds) override;
    void RequestSize(glm::ivec2 size) override;

private:
    // A window dragged narrower than 4:3 is given back a landscape shape.
    void KeepLandscape();
    static bool CoversItsDisplay(SDL_Window* window);

    RenderSystem& renderer_;
    bool window_;
    bool fullscreen_ = false;
    bool still_ = false;  // paused or minimised: nothing new is drawn, only what an expose asks for
    bool screenHeldAwake_ = false;
    glm::ivec2 windowed_{0};  // the window's last size out of fullscreen
};

}  // namespace sky
