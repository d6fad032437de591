// The top of a scene's UI. Positions under it are virtual pixels: the screen is always
// manualWidth (1024) virtual pixels wide and as high as its aspect makes it (768 on 4:3, 576 on
// 16:9), with (0, 0) at the screen's centre and y up. One world unit is one virtual pixel; the
// root's orthographic camera is sized every frame so the virtual width fills the window.
//
// Layers: the UI lives on kLayer (5). The root, its camera and objects made with UITools::AddChild
// take that layer; the camera sees only it, and map cameras should leave it out of their mask.
// The root moves itself far from the map (kOrigin; further roots side by side), so map cameras
// never show it and its colliders never meet the map's.
//
// If the root has no camera below it, it makes one: a child "UICamera" with an orthographic
// Camera (depth 10, drawn over the map without clearing) and a UICamera for touch events.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class Camera;

class UIRoot final : public Component {
    SKY_COMPONENT(UIRoot)
public:
    static constexpr int kLayer = 5;
    static constexpr float kDefaultWidth = 1024;
    static inline const Vec3 kOrigin{0, -20000, 0};
    static constexpr float kSlotSpacing = 10000;  // between roots alive at once, along x

    int manualWidth = 1024;      // virtual pixels across the screen
    bool placeAwayFromMap = true;

    void Fields(FieldVisitor& v) override;

    // The root of the active scene, else any live root; null when there is none.
    static UIRoot* Find(World& world);

    // Virtual pixels: manualWidth x (screen height * manualWidth / screen width).
    Vec2 virtualSize() const;
    float activeHeight() const { return virtualSize().y; }
    // Screen pixels per virtual pixel.
    float pixelsPerUnit() const;
    // Virtual size for a screen of that many pixels.
    static Vec2 VirtualSizeFor(float screenWidth, float screenHeight, float manualWidth = kDefaultWidth);
    // The camera drawing this root (made at Awake when the root has none).
    Camera* uiCamera() const { return camera_.Get(); }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void FitCamera();
    Vec2 ScreenSize() const;
    Ref<Camera> camera_;
    int slot_ = -1;  // among the world's roots placed away from the map
};

}  // namespace sky
