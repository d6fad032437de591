/*
 * Projects a mesh's vertices to the screen on each Draw, tints them, and sends the usable
 * triangles to the device in one call. The bounds are cached separately and do not rely on Draw,
 * so either may be called first.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace sky {

void MeshRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v.Field("vertices", vertices);
    v.Field("colors", colors);
    v.Field("triangles", triangles);
    v.Field("color", color);
}

Bounds MeshRenderer::worldBounds() const {
    const std::uint64_t stamp = gameObject()->placementStamp();
    // The vertex array is public and gives no notice of edits, so it is compared by value with the
    // copy from the last computation. The stamp goes first because it is the cheaper test.
    if (boundsKnown_ && stamp == boundsStamp_ && vertices == boundsVertices_) return bounds_;
    glm::mat4 m = gameObject()->localToWorld();
    Bounds b;
    if (vertices.empty()) {
        // With no vertices the box shrinks to the object's own origin, the translation column of
        // the matrix.
        Vec3 p(m[3]);
        b = {p, p};
    } else {
        Vec3 first(m * Vec4(vertices[0], 1));
        b = {first, first};
        for (const Vec3& v : vertices) b.Encapsulate(Vec3(m * Vec4(v, 1)));
    }
    bounds_ = b;
    boundsStamp_ = stamp;
    boundsVertices_ = vertices;
    boundsKnown_ = true;
    return b;
}

void MeshRenderer::Draw(RenderContext& ctx) {
    if (vertices.empty() || triangles.size() < 3) return;
    glm::mat4 m = gameObject()->localToWorld();
    const Vec4 tint{color.r, color.g, color.b, color.a};
    screen_.resize(vertices.size());
    // Vertices behind the camera cannot be projected; their triangles are left out below.
    front_.resize(vertices.size());
    // Every vertex keeps its slot, even one behind the camera, so the triangle indices also fit
    // screen_ and front_.
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        Vec3 s = ctx.ToScreen(Vec3(m * Vec4(vertices[i], 1)));
        front_[i] = ctx.InFront(s);
        const Color c = i < colors.size() ? colors[i] : Color::White();
        screen_[i] = {Vec2(s), Vec4(c.r, c.g, c.b, c.a) * tint, Vec2(0)};
    }
    indices_.clear();
    const int count = int(vertices.size());
    // Stepping by three with t + 2 in range ignores an incomplete last triangle: 7 indices give 2
    // triangles.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            if (!reportedBadIndex_)
                Log::Warning("MeshRenderer on " + gameObject()->name() + ": triangle index out of range; skipped");
            reportedBadIndex_ = true;
            continue;
        }
        // There is no clipping: one corner behind the camera drops the whole triangle.
        if (!front_[a] || !front_[b] || !front_[c]) continue;
        indices_.insert(indices_.end(), {a, b, c});
    }
    if (!indices_.empty()) ctx.device.DrawTriangles(screen_, indices_);
}

SKY_REGISTER_COMPONENT(MeshRenderer);

}  // namespace sky
