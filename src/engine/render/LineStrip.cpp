#include "engine/render/LineStrip.h"

namespace sky {
namespace {

Vec2 Perp(Vec2 d) { return {-d.y, d.x}; }

Vec2 NormalOr(Vec2 d, Vec2 fallback) {
    float len = glm::length(d);
    return len > 1e-6f ? d / len : fallback;
}

}  // namespace

Bounds LineStrip::WorldBounds() const {
    if (points.empty()) return {};
    Bounds b{points[0].position, points[0].position};
    float widest = 0;
    for (const Point& p : points) {
        b.Encapsulate(p.position);
        widest = std::max(widest, p.width);
    }
    b.min -= Vec3(widest * 0.5f);
    b.max += Vec3(widest * 0.5f);
    return b;
}

void LineStrip::Draw(RenderContext& ctx) {
    screen_.resize(points.size());
    halfWidths_.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        screen_[i] = ctx.ToScreen(points[i].position);
        float pixels = points[i].width * ctx.view.PixelsPerUnitAt(screen_[i].z);
        halfWidths_[i] = std::max(pixels, 1.0f) * 0.5f;
    }
    // Runs of points in front of the camera.
    std::size_t i = 0;
    while (i < points.size()) {
        while (i < points.size() && !ctx.InFront(screen_[i])) ++i;
        std::size_t first = i;
        while (i < points.size() && ctx.InFront(screen_[i])) ++i;
        if (i - first >= 2) DrawRun(ctx, first, i);
    }
}

void LineStrip::DrawRun(RenderContext& ctx, std::size_t first, std::size_t last) {
    vertices_.clear();
    indices_.clear();
    auto emit = [&](std::size_t i, std::size_t prev, std::size_t next) {
        Vec2 p(screen_[i]);
        Vec2 in = NormalOr(p - Vec2(screen_[prev]), Vec2(0));
        Vec2 out = NormalOr(Vec2(screen_[next]) - p, Vec2(0));
        if (prev == i) in = out;
        if (next == i) out = in;
        Vec2 tangent = NormalOr(in + out, NormalOr(in, Vec2(1, 0)));
        Vec2 n = Perp(tangent);
        // Miter: keep the ribbon's width across a bend, capped so sharp turns do not spike.
        float cosHalf = glm::dot(n, Perp(out));
        float scale = 1.0f / std::max(cosHalf, 0.5f);
        Vec2 offset = n * halfWidths_[i] * scale;
        const Color& c = points[i].color;
        Vec4 colour{c.r, c.g, c.b, c.a};
        int base = int(vertices_.size());
        vertices_.push_back({p + offset, colour, Vec2(0)});
        vertices_.push_back({p - offset, colour, Vec2(0)});
        if (base >= 2) indices_.insert(indices_.end(), {base - 2, base - 1, base + 1, base - 2, base + 1, base});
    };
    // Points closer than a fraction of a pixel to the previous one add nothing and have no direction.
    std::vector<std::size_t>& kept = kept_;
    kept.clear();
    for (std::size_t i = first; i < last; ++i) {
        if (!kept.empty() && glm::length(Vec2(screen_[i]) - Vec2(screen_[kept.back()])) < 0.25f) {
            // The end point matters (it is where the line stops); let it stand for the one before.
            if (i + 1 == last && kept.size() >= 2) kept.back() = i;
            continue;
        }
        kept.push_back(i);
    }
    if (kept.size() < 2) return;
    for (std::size_t k = 0; k < kept.size(); ++k)
        emit(kept[k], kept[k == 0 ? 0 : k - 1], kept[k + 1 == kept.size() ? k : k + 1]);
    ctx.device.DrawTriangles(vertices_, indices_);
}

}  // namespace sky
