#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/World.h"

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
    for (Camera* c : w->FindObjectsOfType<Camera>())
        if (c->enabled() && c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

namespace {
// What the camera draws onto: the render device when there is one (a window may have been resized
// since the platform was told), else the platform's screen, else a 1280x720 default.
Vec2 TargetSize(const Camera& camera) {
    if (!camera.gameObject()) return {1280, 720};
    World& w = camera.world();
    if (auto* rs = w.GetSystem<RenderSystem>())
        if (RenderDevice* d = rs->device()) {
            glm::ivec2 s = d->Size();
            if (s.x > 0 && s.y > 0) return {float(s.x), float(s.y)};
        }
    if (auto* p = w.GetSystem<Platform>())
        if (p->screenWidth > 0 && p->screenHeight > 0) return {float(p->screenWidth), float(p->screenHeight)};
    return {1280, 720};
}
}  // namespace

float Camera::pixelWidth() const { return TargetSize(*this).x; }

float Camera::pixelHeight() const { return TargetSize(*this).y; }

float Camera::aspect() const { return pixelWidth() / pixelHeight(); }

CameraView Camera::View() const {
    CameraView v;
    const GameObject* o = gameObject();
    v.position = o->position();
    v.rotation = o->rotation();
    v.inverseRotation = glm::inverse(v.rotation);
    v.orthographic = orthographic;
    v.tanHalfFov = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    v.orthographicSize = orthographicSize;
    v.pixelSize = TargetSize(*this);
    v.nearClipPlane = nearClipPlane;
    v.farClipPlane = farClipPlane;
    return v;
}

Vec3 Camera::ToCameraSpace(const Vec3& world) const {
    const GameObject* o = gameObject();
    return glm::inverse(o->rotation()) * (world - o->position());
}

Vec3 Camera::FromCameraSpace(const Vec3& local) const {
    const GameObject* o = gameObject();
    return o->position() + o->rotation() * local;
}

Vec2 Camera::HalfExtentsAt(float distance) const { return View().HalfExtentsAt(distance); }
float Camera::PixelsPerUnitAt(float distance) const { return View().PixelsPerUnitAt(distance); }
Vec3 Camera::WorldToViewportPoint(const Vec3& world) const { return View().WorldToViewportPoint(world); }
Vec3 Camera::ViewportToWorldPoint(const Vec3& vp) const { return View().ViewportToWorldPoint(vp); }
Vec3 Camera::WorldToScreenPoint(const Vec3& world) const { return View().WorldToScreenPoint(world); }
Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const { return View().ScreenToWorldPoint(screen); }
bool Camera::Sees(const Bounds& b) const { return View().Sees(b); }

// ---- projection -------------------------------------------------------------------------------

Vec2 CameraView::HalfExtentsAt(float distance) const {
    float halfH = orthographic ? orthographicSize : distance * tanHalfFov;
    return {halfH * aspect(), halfH};
}

float CameraView::PixelsPerUnitAt(float distance) const {
    Vec2 half = HalfExtentsAt(std::max(distance, 1e-4f));
    return pixelSize.y / (2 * half.y);
}

Vec3 CameraView::WorldToViewportPoint(const Vec3& world) const {
    Vec3 c = ToCameraSpace(world);
    Vec2 half = HalfExtentsAt(orthographic ? 1.0f : std::max(std::abs(c.z), 1e-6f));
    // Points behind a perspective camera fold through the centre, as a projection does.
    float sign = (!orthographic && c.z < 0) ? -1.0f : 1.0f;
    return {0.5f + sign * c.x / (2 * half.x), 0.5f + sign * c.y / (2 * half.y), c.z};
}

Vec3 CameraView::ViewportToWorldPoint(const Vec3& vp) const {
    Vec2 half = HalfExtentsAt(orthographic ? 1.0f : vp.z);
    return FromCameraSpace({(vp.x - 0.5f) * 2 * half.x, (vp.y - 0.5f) * 2 * half.y, vp.z});
}

Vec3 CameraView::WorldToScreenPoint(const Vec3& world) const {
    Vec3 vp = WorldToViewportPoint(world);
    return {vp.x * pixelSize.x, (1 - vp.y) * pixelSize.y, vp.z};
}

Vec3 CameraView::ScreenToWorldPoint(const Vec3& screen) const {
    return ViewportToWorldPoint({screen.x / pixelSize.x, 1 - screen.y / pixelSize.y, screen.z});
}

bool CameraView::Sees(const Bounds& b) const {
    // The box's corners in camera space, then the box around them against the four side planes
    // of the view: exact for boxes facing the camera, a little generous for turned ones.
    Vec3 lo(1e30f), hi(-1e30f);
    if (inverseRotation == Quat(1, 0, 0, 0) && glm::all(glm::lessThanEqual(b.min, b.max)) &&
        !glm::any(glm::isinf(b.min)) && !glm::any(glm::isinf(b.max))) {
        // An unturned camera (every map camera): the corners only shift, which gives the same
        // box as turning each of them, without the eight rotations.
        lo = glm::min(lo, b.min - position);
        hi = glm::max(hi, b.max - position);
    } else {
        for (int i = 0; i < 8; ++i) {
            Vec3 corner{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z};
            Vec3 c = ToCameraSpace(corner);
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
    }
    if (hi.z < nearClipPlane || lo.z > farClipPlane) return false;
    // A side plane passes the box if the box's nearest corner to it is inside; for a perspective
    // view that is at the box's farthest depth within the clip range.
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
