// A ribbon through world points, drawn facing the screen: the shared drawing of lines and trails.
// Widths are world units at each point's depth (never thinner than a pixel, so a far rope stays
// visible); colours blend between points. Points behind the camera break the ribbon in two.
#pragma once

#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"

namespace sky {

class LineStrip {
public:
    struct Point {
        Vec3 position;  // world
        float width;    // world units
        Color color;
    };
    std::vector<Point> points;  // filled by the renderer, then Draw

    void Draw(RenderContext& context);
    // The box around the points, grown by half the widest width.
    Bounds WorldBounds() const;

private:
    void DrawRun(RenderContext& context, std::size_t first, std::size_t last);
    std::vector<Vec3> screen_;
    std::vector<float> halfWidths_;
    std::vector<RenderVertex> vertices_;
    std::vector<int> indices_;
    std::vector<std::size_t> kept_;
};

}  // namespace sky
