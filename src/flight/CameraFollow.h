// A plain follower for simple scenes: after every frame the camera eases onto its target with a
// factor that grows with the running time (so it tracks exactly after the first second), with
// optional bounds widened for screens wider than the authored resolution.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class CameraFollow final : public Component {
    SKY_COMPONENT(CameraFollow)
public:
    Vec2 _DefaultResolution{1024, 768};
    float _XSmooth = 1;
    float _YSmooth = 1;
    Vec2 _MaxXAndY{0, 0};  // both bounds zero: unbounded
    Vec2 _MinXAndY{0, 0};
    Ref<GameObject> _Target;
    float _XOffset = 0;
    float _YOffset = 0;

    void Fields(FieldVisitor& v) override;

    bool bounded() const { return bounded_; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    GameObject* transform_ = nullptr;
    bool bounded_ = false;
    Vec2 authoredMax_{0, 0}, authoredMin_{0, 0};  // the bounds before widening for the screen
    double startTime_ = 0;
};

}  // namespace sky
