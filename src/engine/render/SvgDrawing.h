// An SVG picture opened for drawing. The desktop draws it with librsvg (SvgDrawingRsvg.cpp); the
// browser build has no librsvg and loads the PNG the build drew from it (SvgDrawingWeb.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace sky {

struct SvgPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // straight-alpha 0xAARRGGBB rows; empty on failure
    std::string error;
};

class SvgDrawing {
public:
    // Null, with the reason in `why`, when the file is missing or broken.
    static std::unique_ptr<SvgDrawing> Open(const std::string& path, std::string& why);
    virtual ~SvgDrawing() = default;
    // The drawing's own size (width/height, else its viewBox).
    glm::vec2 NaturalSize() const { return naturalSize_; }
    // The drawing scaled onto a w x h grid. Touches nothing but this drawing, so it may run on a
    // worker (one call at a time per drawing).
    virtual SvgPixels Draw(int w, int h) const = 0;

protected:
    glm::vec2 naturalSize_{0.0f};
};

}  // namespace sky
