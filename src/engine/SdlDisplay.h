// The desktop display: a window (or an offscreen picture when headless) drawn by the render
// system, with SDL's mouse, touch and key events fed into Input.
#pragma once

#include "engine/Display.h"

namespace sky {

class RenderSystem;

class SdlDisplay final : public Display {
public:
    SdlDisplay(RenderSystem& renderer, bool window);

    bool PumpEvents(Input& input) override;
    void QueueScreenshot(const std::string& path) override;
    std::vector<std::pair<std::string, bool>> TakeScreenshotResults() override;
    std::optional<Vec2> ScreenCentre(GameObject& object) override;
    bool IsWindow() const override { return window_; }

private:
    RenderSystem& renderer_;
    bool window_;
};

}  // namespace sky
