/*
 * Converts points between world, camera, viewport and screen space, and tests whether a box is in
 * view. World points are first moved into camera space, where z is the distance ahead;
 * HalfExtentsAt then gives the size of the view at that distance, and the other conversions build
 * on it. Enabled cameras register with the RenderSystem, which main searches first.
 */
#include "engine/Camera.h"

#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/RenderSystem.h"
#include "engine/World.h"

namespace sky {

void Camera::Fields(FieldVisitor& v) {
    v.Field("orthographic", orthographic);
    v.Field("fieldOfView", fieldOfView, {1, 179, "degrees"});
    v.Field("orthographicSize", orthographicSize, {0.01f, 1e5f, "units"});
    v.Field("nearClipPlane", nearClipPlane, {0.001f, 1e5f, "units"});
    v.Field("farClipPlane", farClipPlane, {0.01f, 1e6f, "units"});
    v.Field("depth", depth);
    v.Field("backgroundColor", backgroundColor);
    v.Field("clearBackground", clearBackground);
    v.Field("cullingMask", cullingMask);
}

Camera* Camera::main() {
    World* w = World::Current();
    if (!w) return nullptr;
    if (auto* rs = w->GetSystem<RenderSystem>())
        for (Camera* c : rs->cameras())
            if (c->IsActiveAndEnabled() && c->gameObject()->CompareTag("MainCamera")) return c;
    // Cameras enter the RenderSystem's list in OnEnable, so this wider search can find one that is
    // not registered, or work in a world without that system.
    for (Camera* c : w->FindObjectsOfType<Camera>())
        if (c->enabled() && c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

float Camera::pixelWidth() const {
    // Without an object or a Platform the size falls back to 1280 by 720, which keeps aspect
    // usable.
    auto* p = gameObject() ? world().GetSystem<Platform>() : nullptr;
    return p ? float(p->screenWidth) : 1280.0f;
}

float Camera::pixelHeight() const {
    auto* p = gameObject() ? world().GetSystem<Platform>() : nullptr;
    return p ? float(p->screenHeight) : 720.0f;
}

float Camera::aspect() const { return pixelWidth() / pixelHeight(); }

Vec3 Camera::ToCameraSpace(const Vec3& world) const {
    const GameObject* o = gameObject();
    // Only position and rotation count; the object's scale does not affect the view.
    return glm::inverse(o->rotation()) * (world - o->position());
}

Vec3 Camera::FromCameraSpace(const Vec3& local) const {
    const GameObject* o = gameObject();
    return o->position() + o->rotation() * local;
}

Vec2 Camera::HalfExtentsAt(float distance) const {
    // With a 60 degree field of view at distance 10, half the height is 10 * tan(30), about 5.77
    // units. An orthographic view ignores the distance.
    float halfH = orthographic ? orthographicSize : distance * std::tan(fieldOfView * 0.5f * kDeg2Rad);
    return {halfH * aspect(), halfH};
}

float Camera::PixelsPerUnitAt(float distance) const {
    Vec2 half = HalfExtentsAt(std::max(distance, 1e-4f));
    // An orthographic size of 5 on a 720 pixel high screen gives 720 / 10 = 72 pixels per unit.
    return pixelHeight() / (2 * half.y);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    Vec3 c = ToCameraSpace(world);
    // The lower bound avoids dividing by zero for a point level with the camera.
    Vec2 half = HalfExtentsAt(orthographic ? 1.0f : std::max(std::abs(c.z), 1e-6f));
    // Points behind a perspective camera fold through the centre, as a projection does.
    float sign = (!orthographic && c.z < 0) ? -1.0f : 1.0f;
    return {0.5f + sign * c.x / (2 * half.x), 0.5f + sign * c.y / (2 * half.y), c.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& vp) const {
    Vec2 half = HalfExtentsAt(orthographic ? 1.0f : vp.z);
    return FromCameraSpace({(vp.x - 0.5f) * 2 * half.x, (vp.y - 0.5f) * 2 * half.y, vp.z});
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec3 vp = WorldToViewportPoint(world);
    // Viewport y grows upwards and screen y downwards: 0.75 on a 720 pixel high screen lands at
    // 180. z stays the camera distance, which ScreenToWorldPoint needs to get back.
    return {vp.x * pixelWidth(), (1 - vp.y) * pixelHeight(), vp.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    return ViewportToWorldPoint({screen.x / pixelWidth(), 1 - screen.y / pixelHeight(), screen.z});
}

bool Camera::Sees(const Bounds& b) const {
    // Test the box's corners in camera space against the view at their own depth.
    Vec3 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick min or max per axis, which gives all eight corners.
        Vec3 corner{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z};
        Vec3 c = ToCameraSpace(corner);
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    if (hi.z < nearClipPlane || lo.z > farClipPlane) return false;
    // The widest the view gets over the box's depth range.
    Vec2 half = HalfExtentsAt(orthographic ? 1.0f : std::min(hi.z, farClipPlane));
    return hi.x >= -half.x && lo.x <= half.x && hi.y >= -half.y && lo.y <= half.y;
}

void Camera::OnEnable() {
    if (auto* rs = world().GetSystem<RenderSystem>()) rs->Add(this);
}

void Camera::OnDisable() {
    if (auto* rs = world().GetSystem<RenderSystem>()) rs->Remove(this);
}

SKY_REGISTER_COMPONENT(Camera);

}  // namespace sky
