// A satellite, maybe with a little alien or a waving dinosaur aboard, that the plane knocks away;
// it drifts back to where it hung.
#pragma once

#include <cstdint>

#include "props/PropReaction.h"

namespace sky {

class SkeletonAnimation;
struct SkeletonEvent;

enum class SatelliteKind : std::int32_t { NoForeign = 0, HaveForeign = 1, HaveDinosaur = 2 };

template <>
struct EnumNames<SatelliteKind> {
    static constexpr const char* const names[] = {"NoForeign", "HaveForeign", "HaveDinosaur"};
    static constexpr int count = 3;
};

class ForeignSatellite final : public PropReaction {
    SKY_COMPONENT(ForeignSatellite)
public:
    enum class SatelliteState : std::int32_t { Idle = 0, BeHit = 1, Back = 2 };
    static constexpr float kPushDistance = 13;  // units from home, away from the plane
    static constexpr float kReturnDelay = 3;    // s from the hit until it heads back
    static constexpr float kBackSpeed = 2;      // units per second
    static constexpr float kHomeRadius = 0.5f;  // units: close enough to count as back

    SatelliteKind _SatelliteKind = SatelliteKind::NoForeign;
    Ref<SkeletonAnimation> _SA;
    Ref<SkeletonAnimation> _hiSA;   // the waving dinosaur of HaveDinosaur
    Ref<GameObject> satelliteObj;   // carries the trigger the plane hits

    void Fields(FieldVisitor& v) override;
    void Appear() override;
    void FixedUpdate() override;

    void RegisterSkeletonEvents();
    void StartReturn();
    void WaveAgain();

    SatelliteState satelliteState() const { return _state; }
    Vec2 home() const { return _home; }
    Vec2 pushTarget() const { return _pushTarget; }

protected:
    void Begin() override;
    void React(Collider2D*) override;
    GameObject* TriggerObject() const override { return satelliteObj.Get(); }

private:
    SatelliteState _state = SatelliteState::Idle;
    Ref<GameObject> _plane;
    Vec2 _pushDir{0, 0};
    Vec2 _home{0, 0};
    Vec2 _pushTarget{0, 0};
    int _appearCount = 0;
};

}  // namespace sky
