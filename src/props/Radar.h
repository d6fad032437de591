// A radar dish on the airfield that follows the plane while it is within range.
#pragma once

#include "props/PropReaction.h"

namespace sky {

class Radar final : public PropReaction {
    SKY_COMPONENT(Radar)
public:
    static constexpr float kMinAngle = 30, kMaxAngle = 150;  // degrees the dish can point to
    static constexpr float kTurnPerFrame = 2;                // degrees

    Ref<GameObject> myCollider;  // carries the range trigger
    Ref<GameObject> myRadar;     // the dish that turns

    Radar();
    void Fields(FieldVisitor& v) override;
    void Update() override;
    bool tracking() const { return _tracking; }

protected:
    void React(Collider2D* plane) override;
    void PlaneLeft(Collider2D*) override;
    GameObject* TriggerObject() const override { return myCollider.Get(); }

private:
    Routine RadarSounds();
    void Release();
    bool _tracking = false;
    Ref<GameObject> _plane;
    float _aimAngle = 0;
    Vec2 _toPlane{0, 1};
};

}  // namespace sky
