// The desktop display: a window (or an offscreen picture when headless) drawn by the render
// system, with SDL's mouse, touch and key events fed into Input.
#pragma once

#include "engine/platform/Display.h"

union SDL_Event;

namespace sky {

class RenderSystem;

class SdlDisplay final : public Display {
public:
    // A window gets the game's title and icon, and is kept inside the desktop it opens on.
    SdlDisplay(RenderSystem& renderer, bool window);

    bool PumpEvents(Input& input) override;
    // One device event into input: pointer, touch, wheel and keys; focus lost or window
    // minimised pauses, focus back or restored resumes; F11 and Alt+Enter toggle fullscreen.
    // False for a request to close. PumpEvents calls it for every pending event.
    bool Dispatch(const SDL_Event& event, Input& input);
    void SetFullscreen(bool on);
    // The window was opened fullscreen.
    void MarkFullscreen() { fullscreen_ = true; }
    bool fullscreen() const { return fullscreen_; }
    void QueueScreenshot(const std::string& path) override;
    std::vector<std::pair<std::string, bool>> TakeScreenshotResults() override;
    std::optional<Vec2> ScreenCentre(GameObject& object) override;
    bool IsWindow() const override { return window_; }
    double RefreshRate() const override;
    void RequestSize(glm::ivec2 size) override;

private:
    RenderSystem& renderer_;
    bool window_;
    bool fullscreen_ = false;
};

}  // namespace sky
