// Touches to UI events. Once per frame, before any Update, the first finger to go down is
// hit-tested through the event cameras (UICamera components, highest camera depth first) against
// the enabled 2D colliders on their event layers; the topmost object hit receives:
//  - press(true) on the down, press(false) on the up: the up goes to the object that got the down
//    even when the finger is lifted elsewhere;
//  - drag(delta) each frame the finger moves while down;
//  - click after the up, when the finger is lifted over the same object and never moved more than
//    clickThreshold screen pixels from where it went down.
// Only that finger drives events: other fingers are ignored until it is lifted. Events arrive
// through UIEventListener components; while they are raised the current-touch queries below
// describe the touch (and keep doing so after, until the next press).
//
// Topmost: the object's widget (or, without one, the lowest widget below it) ranks by its panel's
// depth, then its own; objects without widgets rank below those with one in the same panel; an
// object ranks above its ancestors; then the nearer to the camera wins. A point outside a clipping
// panel does not hit what lies below that panel.
//
// Box colliders are tested against their object's current transform, so UI moved between physics
// steps (or while the time scale is 0) is hit where it is drawn; other shapes use the physics
// bridge's current fixtures.
//
// The system is added to the world by the first UICamera that is enabled.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace sky {

class Camera;
class UICamera;

struct UIRay {
    Vec3 origin{0, 0, 0};      // on the camera's near plane
    Vec3 direction{0, 0, 1};   // unit
    float length = 0;          // to the far plane
};

struct UIHit {
    GameObject* object = nullptr;  // null: nothing hit
    Vec3 point{0, 0, 0};           // world space
    Camera* camera = nullptr;
    float distance = 0;            // from the camera's near plane along the ray
    explicit operator bool() const { return object != nullptr; }
};

class UIEventSystem final : public WorldSystem {
public:
    static constexpr float kDefaultClickThreshold = 20;

    explicit UIEventSystem(World& world) : world_(world) {}
    // The world's system, added when missing.
    static UIEventSystem& Of(World& world);

    // Screen pixels a touch may travel from its down and still click.
    float clickThreshold = kDefaultClickThreshold;

    // What is under a screen point (pixels, top-left origin), fresh, through the event cameras.
    UIHit Raycast(Vec2 screenPoint) const;
    // The object under the point, or null (also when the world has no event camera).
    static GameObject* ObjectUnder(World& world, Vec2 screenPoint);
    // The ray from the camera through a screen point.
    static UIRay ScreenRay(const Camera& camera, Vec2 screenPoint);
    // Where a ray meets a plane; nullopt when it runs parallel to it or meets it behind its origin.
    static std::optional<Vec3> IntersectPlane(const UIRay& ray, const Vec3& planePoint, const Vec3& planeNormal);

    // The current (or last) press.
    bool isPressing() const { return pressing_; }
    GameObject* pressedObject() const { return pressed_.Get(); }
    int currentTouchId() const { return touchId_; }
    Vec2 currentTouchPosition() const { return lastPosition_; }
    Vec2 pressPosition() const { return startPosition_; }
    // World point where the press hit its collider.
    const Vec3& lastHitPosition() const { return hitPoint_; }
    // The camera the press was found through (null when it hit nothing).
    Camera* currentCamera() const { return camera_.Get(); }
    // The current press ends without a click, however little the finger moves.
    void CancelClick() { clickAllowed_ = false; }

    void Add(UICamera* camera);
    void Remove(UICamera* camera);
    const std::vector<UICamera*>& cameras() const { return cameras_; }

    void BeginFrame() override;

private:
    void Press(int touchId, Vec2 position);
    void Drag(Vec2 position);
    void Release(Vec2 position);
    enum class Kind { Press, Release, Click, Drag };
    void Send(GameObject* target, Kind kind, Vec2 delta = {0, 0});

    World& world_;
    std::vector<UICamera*> cameras_;
    bool pressing_ = false;
    Ref<GameObject> pressed_;
    Ref<Camera> camera_;
    int touchId_ = -1;
    Vec2 startPosition_{0, 0};
    Vec2 lastPosition_{0, 0};
    Vec3 hitPoint_{0, 0, 0};
    bool clickAllowed_ = true;
};

}  // namespace sky
