// Where the vector art's pictures come from. One implementation per platform
// (engine/platform/<platform>/*SvgPicture.cpp): the desktop reads the .svg and rasterises it with
// librsvg at the size asked for; a platform without librsvg may read a picture prepared from it.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sky {

struct RasterisedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // straight-alpha 0xAARRGGBB rows; empty on failure
    std::string error;
};

class SvgPicture {
public:
    virtual ~SvgPicture() = default;
    // The picture of the SVG file at path, with its own size worked out; null with the reason
    // in `why` when the file is missing, broken or states no usable size (width/height or viewBox).
    static std::unique_ptr<SvgPicture> Open(const std::string& path, std::string& why);

    // Its own width and height in CSS pixels (the viewBox size when it states none).
    glm::vec2 naturalSize() const { return naturalSize_; }
    // Drawn scaled onto a width x height grid, filling it even where that changes the aspect
    // ratio a little. One call at a time per picture; any thread.
    virtual RasterisedPicture Rasterise(int width, int height) const = 0;

protected:
    glm::vec2 naturalSize_{0.0f};
};

}  // namespace sky
