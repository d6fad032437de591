// What shows the frames: a window, an offscreen picture, or nothing (tests). The host asks it to
// pump device events into Input, to write screenshots, and where objects appear on screen.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/World.h"

namespace sky {

class Input;
class GameObject;

class Display : public WorldSystem {
public:
    // Device events (window close, mouse, touches, keys) into input; false when the user closed it.
    virtual bool PumpEvents(Input&) { return true; }
    // Draws the coming frame and writes it as PNG when it is presented; the result arrives in
    // TakeScreenshotResults.
    virtual void QueueScreenshot(const std::string& path) = 0;
    // (path, written) pairs of screenshots taken since the last call.
    virtual std::vector<std::pair<std::string, bool>> TakeScreenshotResults() = 0;
    // The on-screen centre of an object (pixels, top-left origin), if it is on screen.
    virtual std::optional<Vec2> ScreenCentre(GameObject& object) = 0;
    virtual bool IsWindow() const { return false; }
};

}  // namespace sky
