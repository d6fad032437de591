/*
 * Draws a ribbon along the recent path of a game object. LateUpdate drops expired points from the
 * front of points_ and appends new ones at the back, so they run from oldest to newest. Draw turns
 * each point's age into a width and colour.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace sky {

void TrailRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v.Field("time", time, {0, 1e4f, "s"});
    v.Field("minVertexDistance", minVertexDistance, {0, 1e4f, "units"});
    v.Field("startWidth", startWidth, {0, 1e4f, "units"});
    v.Field("endWidth", endWidth, {0, 1e4f, "units"});
    v.Field("colorGradient", colorGradient);
    v.Field("emitting", emitting);
}

double TrailRenderer::Now() const { return world().GetTime().time; }

// With time 2, a point born at 5 gives 0.25 at 5.5; a time of zero or less counts as fully aged.
float TrailRenderer::LifeFraction(double born) const {
    return time > 0 ? Clamp01(float((Now() - born) / time)) : 1.0f;
}

Vec3 TrailRenderer::GetPosition(int i) const {
    return i >= 0 && i < positionCount() ? points_[std::size_t(i)].position : Vec3(0);
}

float TrailRenderer::PointAge(int i) const {
    return i >= 0 && i < positionCount() ? float(Now() - points_[std::size_t(i)].born) : 0.0f;
}

Color TrailRenderer::PointColor(int i) const {
    return i >= 0 && i < positionCount() ? colorGradient.Evaluate(LifeFraction(points_[std::size_t(i)].born))
                                         : Color::Clear();
}

void TrailRenderer::LateUpdate() {
    const double now = Now();
    while (!points_.empty() && now - points_.front().born >= time) points_.pop_front();
    // Points already laid keep expiring after emission stops, so the tail still shrinks away.
    if (!emitting) return;
    // The 1e-4 floor keeps an object at rest from adding a point each frame when minVertexDistance
    // is 0.
    Vec3 p = gameObject()->position();
    if (points_.empty() || glm::length(p - points_.back().position) >= std::max(minVertexDistance, 1e-4f))
        points_.push_back({p, now});
}

Bounds TrailRenderer::worldBounds() const {
    Vec3 head = gameObject()->position();
    Bounds b{head, head};
    if (points_.empty() && !emitting) return b;
    for (const TrailPoint& p : points_) b.Encapsulate(p.position);
    // No interpolated width exceeds the wider end, so half of it covers the ribbon.
    Vec3 half(std::max(startWidth, endWidth) * 0.5f);
    return {b.min - half, b.max + half};
}

void TrailRenderer::Draw(RenderContext& ctx) {
    strip_.points.clear();
    for (const TrailPoint& p : points_) {
        float t = LifeFraction(p.born);
        strip_.points.push_back({p.position, Lerp(startWidth, endWidth, t), colorGradient.Evaluate(t)});
    }
    // The last stored point can trail the object, so its current position closes the gap unless
    // the two coincide.
    Vec3 head = gameObject()->position();
    if (emitting && (points_.empty() || head != points_.back().position))
        strip_.points.push_back({head, startWidth, colorGradient.Evaluate(0)});
    if (strip_.points.size() >= 2) strip_.Draw(ctx);
}

SKY_REGISTER_COMPONENT(TrailRenderer);

}  // namespace sky
