// A ribbon left behind a moving object (plane trails). The object's position is recorded each
// frame it has moved minVertexDistance; every point lives `time` seconds of game time, its width
// going from startWidth to endWidth and its colour along colorGradient over that life. The ribbon
// ends at the object itself while emitting. A time scale of 0 holds the trail as it is.
#pragma once

#include <deque>

#include "engine/core/Gradient.h"
#include "engine/render/LineStrip.h"
#include "engine/render/Renderer.h"

namespace sky {

class TrailRenderer final : public Renderer {
    SKY_COMPONENT(TrailRenderer)
public:
    float time = 5;                  // seconds a point lives
    float minVertexDistance = 0.1f;  // world units between recorded points
    float startWidth = 1;            // world units at a point's birth
    float endWidth = 0;              // and at its end
    Gradient colorGradient;          // over a point's life: 0 new, 1 about to go
    bool emitting = true;            // off: records nothing new, the trail dies away

    void Fields(FieldVisitor& v) override;

    // Forgets every point (after a teleport, say).
    void Clear() { points_.clear(); }
    // Recorded points, oldest first (the moving head is not one of them).
    int positionCount() const { return int(points_.size()); }
    Vec3 GetPosition(int index) const;
    float PointAge(int index) const;     // game seconds
    Color PointColor(int index) const;   // from the gradient at the point's age

    void LateUpdate() override;
    Bounds worldBounds() const override;
    void Draw(RenderContext& context) override;

private:
    struct TrailPoint {
        Vec3 position;
        double born;  // game time
    };
    float LifeFraction(double born) const;
    double Now() const;

    std::deque<TrailPoint> points_;
    LineStrip strip_;
};

}  // namespace sky
