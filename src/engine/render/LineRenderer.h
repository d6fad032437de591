// A line through a list of points (ropes, tow lines), its width and colour blending from start to
// end along its length. Points are world positions, or local to the object when useWorldSpace
// is off; the list is public and read fresh each frame.
#pragma once

#include <vector>

#include "engine/render/LineStrip.h"
#include "engine/render/Renderer.h"

namespace sky {

class LineRenderer final : public Renderer {
    SKY_COMPONENT(LineRenderer)
public:
    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    float startWidth = 0.1f;  // world units
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();

    void Fields(FieldVisitor& v) override;

    int positionCount() const { return int(positions.size()); }
    void SetPosition(int index, const Vec3& p) {
        if (index >= 0 && index < positionCount()) positions[std::size_t(index)] = p;
    }
    Vec3 GetPosition(int index) const {
        return index >= 0 && index < positionCount() ? positions[std::size_t(index)] : Vec3(0);
    }

    Bounds worldBounds() const override;
    void Draw(RenderContext& context) override;

private:
    // Fills the strip's world points with their widths and colours.
    void Build(LineStrip& strip) const;
    LineStrip strip_;
};

}  // namespace sky
