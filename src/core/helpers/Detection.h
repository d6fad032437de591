// Moves a few interface elements when the screen is wider than 2:1.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace sky {

class Component;
class GameObject;

enum class DetectionKind : std::int32_t { None = 0, Home = 1, Ad = 2, AdClose = 3, Rate = 4 };

struct Detection {
    static constexpr float kWideAspect = 2.0f;
    // The main camera's width / height is above 2.
    static bool IsWideScreen();
    static void IfWideScreen(const std::function<void()>& action);
    static void AdjustForWideScreen(GameObject* object, DetectionKind kind);
    static void ApplyWideLayout(GameObject* object, DetectionKind kind);

    // Runs `layout` now, and again each time the screen changes size while `owner` lives, so a
    // placement made once at a scene's start follows a resized window by the same rules. Before
    // each later run the objects in `placed` go back to the local positions they had before the
    // first, so wide-screen moves (and moves relative to a position) never pile up.
    static void LayOut(Component& owner, std::initializer_list<GameObject*> placed, std::function<void()> layout);
};

}  // namespace sky
