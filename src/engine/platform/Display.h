// What shows the frames: a window, an offscreen picture, or nothing (tests). The host asks it to
// pump device events into Input, to write screenshots, and where objects appear on screen.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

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
    // Frames a second the screen shows: a window's monitor refresh, 60 where nobody says.
    virtual double RefreshRate() const { return 60.0; }
    // Returns once a device event is waiting or `seconds` have passed (a paused window idles here).
    virtual void WaitForEvents(double /*seconds*/) {}

    // Asks for a new screen size in pixels (a touch script's size step): a window is resized as
    // the user would, an offscreen picture at once. The change arrives through `resized`.
    virtual void RequestSize(glm::ivec2 /*size*/) {}

    // The screen changed size: a window resized or made fullscreen, or a scripted size step.
    // Raised at the start of a frame, before any component updates, with the platform's screen
    // size already the new one. Placements made once at a scene's start listen to it to lay
    // out again; cameras and the UI root follow the size by themselves.
    Event<glm::ivec2> resized;
    glm::ivec2 size() const { return size_; }

    // Asks that the screen stay awake through this frame (the player is flying and may not touch
    // anything for a while). A window lets the screensaver run in every frame nobody asks: on
    // the menus, while paused or minimised.
    void KeepAwake() { keepAwake_ = true; }
    static void KeepAwake(World& world) {
        if (Display* display = Of(world)) display->KeepAwake();
    }

    // The world's display, if it has one.
    static Display* Of(World& world) { return world.GetSystem<Display>(); }

protected:
    // The size the display opens at: changes are counted from it.
    void StartSize(glm::ivec2 size) { size_ = size; }
    // Tells the platform the screen's size and raises `resized` when it differs from the last.
    void NoteSize(glm::ivec2 size);
    // Whether a frame since the last call asked to keep the screen awake; clears the request.
    bool TakeKeepAwake() { return std::exchange(keepAwake_, false); }

private:
    bool keepAwake_ = false;
    glm::ivec2 size_{0};
};

}  // namespace sky
