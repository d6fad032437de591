// Moves a few interface elements when the screen is wider than 2:1.
#pragma once

#include <cstdint>
#include <functional>

namespace sky {

class GameObject;

enum class DetectionKind : std::int32_t { None = 0, Home = 1, Ad = 2, AdClose = 3, Rate = 4 };

struct Detection {
    static constexpr float kWideAspect = 2.0f;
    // The main camera's width / height is above 2.
    static bool IsWideScreen();
    static void IfWideScreen(const std::function<void()>& action);
    static void AdjustForWideScreen(GameObject* object, DetectionKind kind);
    static void ApplyWideLayout(GameObject* object, DetectionKind kind);
};

}  // namespace sky
