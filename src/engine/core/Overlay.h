// The immediate-mode overlay: components draw full-screen effects and text above everything in
// their OnOverlay pass; the renderer paints the list and clears it every frame.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace sky {

struct OverlayCommand {
    enum class Kind { Rect, Text } kind = Kind::Rect;
    float x = 0, y = 0, w = 0, h = 0;  // screen pixels, top-left origin
    Color color;
    std::string text;
    float fontSize = 16;
};

class Overlay {
public:
    static void FillRect(float x, float y, float w, float h, Color color);
    static void Text(float x, float y, const std::string& text, float fontSize, Color color);
    static std::vector<OverlayCommand>& Commands();
    // How many times the overlay pass runs per frame (always 1 here).
    static constexpr int kPassesPerFrame = 1;
};

}  // namespace sky
