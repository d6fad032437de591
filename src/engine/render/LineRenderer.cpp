/*
 * Turns a list of points into a ribbon with blended width and colour. Draw rebuilds strip_ from
 * the fields, in world space, then LineStrip projects and draws it. The bounds come straight from
 * the fields, so they do not depend on an earlier Draw.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/GameObject.h"

namespace sky {

void LineRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v.Field("positions", positions);
    v.Field("useWorldSpace", useWorldSpace);
    v.Field("startWidth", startWidth, {0, 1e4f, "units"});
    v.Field("endWidth", endWidth, {0, 1e4f, "units"});
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
}

void LineRenderer::Build(LineStrip& strip) const {
    strip.points.clear();
    if (positions.empty()) return;
    glm::mat4 m = useWorldSpace ? glm::mat4(1) : gameObject()->localToWorld();
    float total = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        Vec3 p = useWorldSpace ? positions[i] : Vec3(m * Vec4(positions[i], 1));
        if (i > 0) total += glm::length(p - strip.points.back().position);
        strip.points.push_back({p, 0, {}});
    }
    // Width and colour follow the distance along the line, so uneven spacing does not bunch them.
    float along = 0;
    for (std::size_t i = 0; i < strip.points.size(); ++i) {
        if (i > 0) along += glm::length(strip.points[i].position - strip.points[i - 1].position);
        // Points at distances 0, 1 and 4 get t = 0, 0.25 and 1. When all points coincide, t falls
        // back to the index, and the max keeps a single point from dividing by zero.
        float t = total > 0 ? along / total : float(i) / float(std::max<std::size_t>(1, strip.points.size() - 1));
        strip.points[i].width = Lerp(startWidth, endWidth, t);
        strip.points[i].color = Color::Lerp(startColor, endColor, t);
    }
}

Bounds LineRenderer::worldBounds() const {
    if (positions.empty()) {
        Vec3 p = gameObject()->position();
        return {p, p};
    }
    glm::mat4 m = useWorldSpace ? glm::mat4(1) : gameObject()->localToWorld();
    Vec3 first(m * Vec4(positions[0], 1));
    Bounds b{first, first};
    for (const Vec3& p : positions) b.Encapsulate(Vec3(m * Vec4(p, 1)));
    // Half the wider end is added on all axes, since the ribbon turns to face the screen and may
    // spread along any of them.
    Vec3 half(std::max(startWidth, endWidth) * 0.5f);
    return {b.min - half, b.max + half};
}

void LineRenderer::Draw(RenderContext& ctx) {
    Build(strip_);
    if (strip_.points.size() >= 2) strip_.Draw(ctx);
}

SKY_REGISTER_COMPONENT(LineRenderer);

}  // namespace sky
