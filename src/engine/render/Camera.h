// Cameras look along their own +z axis with +y up and +x to the right. The map camera sits at
// negative z looking at z = 0, so farther layers (z > 0) move less as it pans: parallax for free.
// Screen points are pixels with the origin at the top-left; their z is the distance in front of
// the camera along its view axis.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

// Axis-aligned box in world space.
struct Bounds {
    Vec3 min{0}, max{0};
    static Bounds Around(const Vec3& centre, const Vec3& size) { return {centre - size * 0.5f, centre + size * 0.5f}; }
    void Encapsulate(const Vec3& p) { min = glm::min(min, p), max = glm::max(max, p); }
    Vec3 centre() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

// A camera's projection taken once, for projecting many points in a frame without walking the
// transform chain for each. Camera's own screen/world methods go through it too.
struct CameraView {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Quat inverseRotation{1, 0, 0, 0};
    bool orthographic = false;
    float tanHalfFov = 0.57735f;    // perspective: half the view height per unit of distance
    float orthographicSize = 5;     // orthographic: half the view height
    Vec2 pixelSize{1280, 720};
    float nearClipPlane = 0.3f, farClipPlane = 1000;

    float aspect() const { return pixelSize.x / pixelSize.y; }
    Vec3 ToCameraSpace(const Vec3& world) const { return inverseRotation * (world - position); }
    Vec3 FromCameraSpace(const Vec3& local) const { return position + rotation * local; }
    Vec2 HalfExtentsAt(float distance) const;
    float PixelsPerUnitAt(float distance) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    bool Sees(const Bounds& bounds) const;
};

class Camera final : public Component {
    SKY_COMPONENT(Camera)
public:
    bool orthographic = false;
    float fieldOfView = 60;       // vertical, degrees (perspective)
    float orthographicSize = 5;   // half the view height, world units (orthographic)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;              // cameras draw in increasing depth
    Color backgroundColor{0.55f, 0.8f, 0.95f, 1};
    bool clearBackground = true;  // false: draw over what the cameras before it drew
    int cullingMask = -1;         // bit per object layer

    void Fields(FieldVisitor& v) override;

    // The first enabled camera tagged "MainCamera".
    static Camera* main();

    float aspect() const;
    float pixelWidth() const;
    float pixelHeight() const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;   // 0..1 across the view, y up
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    // Half the view's height and width in world units at a distance in front of the camera.
    Vec2 HalfExtentsAt(float distance) const;
    // Whether the box meets the view.
    bool Sees(const Bounds& bounds) const;
    bool SeesLayer(int layer) const { return (cullingMask >> layer) & 1; }
    // Screen pixels per world unit at a distance.
    float PixelsPerUnitAt(float distance) const;

    // The projection as it stands now.
    CameraView View() const;

    // Camera space: x right, y up, z forward.
    Vec3 ToCameraSpace(const Vec3& world) const;
    Vec3 FromCameraSpace(const Vec3& local) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sky
