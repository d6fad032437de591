/*
 * Builds a collider's Box2D fixtures and tells the simulation when the collider changes.
 * CreateFixtures has the subclass describe its shape through MakeShape to a FixtureMaker, which
 * maps it into the body's frame, splits outlines Box2D cannot take whole and collects the
 * resulting fixtures. Outside the simulation physics_ is null, so setters only store their values,
 * which the next CreateFixtures reads.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace sky {
namespace {

using Outline = std::vector<b2Vec2>;

// Twice the signed area of the triangle o, a, b, positive when b lies left of the line from o to
// a: (0,0), (1,0), (0,1) gives 1.
float Cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float SignedArea(const Outline& v) {
    float area = 0;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) area += v[j].x * v[i].y - v[i].x * v[j].y;
    return area * 0.5f;
}

// Box2D welds points closer than half a linear slop and asserts on what is left degenerate, so
// only shapes that pass this reach it.
bool FitForBox2D(const Outline& v) {
    if (v.size() < 3 || v.size() > std::size_t(b2_maxPolygonVertices)) return false;
    for (std::size_t i = 0; i < v.size(); ++i)
        for (std::size_t j = i + 1; j < v.size(); ++j)
            if (b2DistanceSquared(v[i], v[j]) < b2_linearSlop * b2_linearSlop) return false;
    return std::abs(SignedArea(v)) > 1e-6f;
}

// The small negative tolerance lets nearly straight corners pass despite rounding.
bool IsConvex(const Outline& v) {  // counter-clockwise
    for (std::size_t i = 0; i < v.size(); ++i)
        if (Cross(v[i], v[(i + 1) % v.size()], v[(i + 2) % v.size()]) < -1e-7f) return false;
    return true;
}

// Needs a counter-clockwise triangle. Points on an edge count as inside, so an outline vertex
// touching a candidate ear blocks it.
bool InTriangle(const b2Vec2& p, const b2Vec2& a, const b2Vec2& b, const b2Vec2& c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a simple counter-clockwise outline; false if it is not simple.
bool Triangulate(Outline v, std::vector<Outline>& out) {
    // Each pass cuts off one corner, so five points end as three triangles.
    while (v.size() > 3) {
        bool clipped = false;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const b2Vec2& a = v[(i + v.size() - 1) % v.size()];
            const b2Vec2& b = v[i];
            const b2Vec2& c = v[(i + 1) % v.size()];
            if (Cross(a, b, c) <= 0) continue;  // reflex or flat
            bool ear = true;
            for (std::size_t k = 0; k < v.size() && ear; ++k) {
                const b2Vec2& p = v[k];
                // Corners are told apart by address, so another vertex at the same position still
                // counts as a blocker.
                if (&p == &a || &p == &b || &p == &c) continue;
                if (InTriangle(p, a, b, c)) ear = false;
            }
            if (!ear) continue;
            out.push_back({a, b, c});
            // The erase invalidates a, b and c, so the triangle is copied out first and the search
            // starts afresh.
            v.erase(v.begin() + std::ptrdiff_t(i));
            clipped = true;
            break;
        }
        // Triangles already clipped stay in out; the caller has to discard them.
        if (!clipped) return false;
    }
    out.push_back(v);
    return true;
}

Outline Hull(Outline v) {  // monotone chain, counter-clockwise
    std::sort(v.begin(), v.end(), [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    Outline h(2 * v.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], v[i]) <= 0) --k;
        h[k++] = v[i];
    }
    // Builds the upper chain back from the rightmost point; t keeps it from popping points of the
    // finished lower chain.
    for (std::size_t i = v.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(h[k - 2], h[k - 1], v[i]) <= 0) --k;
        h[k++] = v[i];
    }
    // The upper chain ends on the starting point again, so that repeat is dropped.
    h.resize(k > 1 ? k - 1 : k);
    return h;
}

class FixtureMaker final : public ShapeSink {
public:
    FixtureMaker(Collider2D& owner, b2Body* body, const glm::mat3& placement, float radiusScale, b2FixtureDef def)
        : owner_(owner), body_(body), placement_(placement), radiusScale_(radiusScale), def_(def) {}

    void Polygon(std::span<const Vec2> points) override {
        // Neighbours within a linear slop are merged, including a last point that repeats the
        // first.
        Outline v;
        for (const Vec2& p : points) {
            Vec3 q = placement_ * Vec3(p, 1);
            b2Vec2 b(q.x, q.y);
            if (v.empty() || b2DistanceSquared(v.back(), b) > b2_linearSlop * b2_linearSlop) v.push_back(b);
        }
        while (v.size() > 1 && b2DistanceSquared(v.front(), v.back()) <= b2_linearSlop * b2_linearSlop) v.pop_back();
        if (v.size() < 3 || std::abs(SignedArea(v)) <= 1e-6f) {
            Degenerate();
            return;
        }
        // IsConvex and Triangulate both rely on counter-clockwise order.
        if (SignedArea(v) < 0) std::reverse(v.begin(), v.end());  // mirrored by a negative scale
        // A convex outline of 8 points stays one fixture; one of 9 is cut into 7 triangles.
        if (v.size() <= std::size_t(b2_maxPolygonVertices) && IsConvex(v)) {
            Add(v);
            return;
        }
        std::vector<Outline> pieces;
        if (!Triangulate(v, pieces)) {
            Log::Warning("Collider on " + owner_.name() + " crosses itself; using its hull");
            pieces.clear();
            Outline h = Hull(v);
            // A fan from h[0] covers the hull because it is convex: five hull points give three
            // triangles.
            for (std::size_t i = 1; i + 1 < h.size(); ++i) pieces.push_back({h[0], h[i], h[i + 1]});
        }
        for (const Outline& piece : pieces) Add(piece);
    }

    void Circle(Vec2 center, float radius) override {
        Vec3 c = placement_ * Vec3(center, 1);
        const float r = radius * radiusScale_;
        // Written as a negation so that a NaN radius is rejected too.
        if (!(r > b2_linearSlop)) {
            Degenerate();
            return;
        }
        b2CircleShape shape;
        shape.m_p.Set(c.x, c.y);
        shape.m_radius = r;
        Make(shape);
    }

    std::vector<b2Fixture*> fixtures;

private:
    void Add(const Outline& v) {
        if (!FitForBox2D(v)) return;  // a sliver of a split outline
        b2PolygonShape shape;
        shape.Set(v.data(), int32(v.size()));
        Make(shape);
    }
    void Make(const b2Shape& shape) {
        // CreateFixture clones the shape, so a pointer to the caller's local is enough.
        def_.shape = &shape;
        fixtures.push_back(body_->CreateFixture(&def_));
    }
    // Warns once per maker, and a maker lives for one CreateFixtures call, so a later rebuild can
    // warn again.
    void Degenerate() {
        if (!warned_) Log::Warning("Collider on " + owner_.name() + " has no area and does not collide");
        warned_ = true;
    }

    Collider2D& owner_;
    b2Body* body_;
    glm::mat3 placement_;
    float radiusScale_;
    b2FixtureDef def_;
    bool warned_ = false;
};

}  // namespace

void Collider2D::Fields(FieldVisitor& v) {
    v.Field("isTrigger", isTrigger_);
    v.Field("offset", offset_);
    v.Field("friction", friction_, {0, 1e6f});
    v.Field("bounciness", bounciness_, {0, 1});
}

void Collider2D::OnEnable() {
    // ColliderHost is not a WorldSystem, so GetSystem finds the first system that implements it by
    // dynamic cast.
    if (auto* physics = world().GetSystem<ColliderHost>())
        physics->ColliderEnabled(*this);
    else
        Log::Warning("Collider on " + name() + " has no Physics2D system in its world");
}

void Collider2D::OnDisable() {
    if (physics_) physics_->ColliderDisabled(*this);
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    if (!physics_) {
        isTrigger_ = trigger;
        return;
    }
    // isTrigger_ still holds the old kind here; the host receives the new one as an argument.
    physics_->ColliderTriggerChanged(*this, trigger);
}

void Collider2D::SetOffset(const Vec2& offset) {
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::SetFriction(float friction) {
    friction_ = std::max(0.0f, friction);
    ShapeChanged();
}

void Collider2D::SetBounciness(float bounciness) {
    bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
    ShapeChanged();
}

void Collider2D::ShapeChanged() {
    if (physics_) physics_->ColliderShapeChanged(*this);
}

bool Collider2D::OverlapPoint(const Vec2& point) const {
    // Tests the fixtures at their body's current transform; a collider without fixtures contains
    // no point.
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint(b2Vec2(point.x, point.y))) return true;
    return false;
}

bool Collider2D::IsTouching(const Collider2D& other) const {
    return physics_ && physics_->CollidersTouching(*this, other);
}

// body_ must be set and earlier fixtures destroyed beforehand, since the list is overwritten at
// the end. Box2D must not be in the middle of a step, when its world is locked.
void Collider2D::CreateFixtures(const glm::mat3& placement) {
    builtPlacement_ = placement;
    const Vec3 s = gameObject()->lossyScale();
    builtScale_ = Vec2(s.x, s.y);
    ++shapeSerial_;
    b2FixtureDef def;
    def.density = 1;  // the body scales mass to its authored value
    def.friction = friction_;
    def.restitution = bounciness_;
    def.isSensor = isTrigger_;
    // Leads from a fixture back to its collider, which must therefore outlive its fixtures.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    // Circles take the larger absolute scale: with scale (2, -3), a radius of 0.5 becomes 1.5.
    FixtureMaker maker(*this, body_, builtPlacement_, std::max(std::abs(s.x), std::abs(s.y)), def);
    MakeShape(maker);
    fixtures_ = std::move(maker.fixtures);
}

void Collider2D::DestroyFixtures() {
    // body_ must still be the body these fixtures were made on, so this comes before any change of
    // body.
    for (b2Fixture* f : fixtures_) body_->DestroyFixture(f);
    fixtures_.clear();
}

}  // namespace sky
