// A booster ring that always faces the plane's direction of flight while it is in view. Flying
// through it gives a burst of speed and makes the ring vanish (fade and shrink over 0.3 s); it
// comes back at full size and opacity the next time it enters the view.
#pragma once

#include "engine/core/Object.h"
#include "props/PropReaction.h"

namespace sky {

class Animator;

class Accelerator final : public PropReaction {
    SKY_COMPONENT(Accelerator)
public:
    Ref<GameObject> spriteObj;  // the ring sprite, with an animator; also the visibility probe
    Ref<GameObject> _player;    // the object tagged "Player", found on first view
    bool _tracking = false;
    float _angle = 0;           // degrees

    static constexpr float kFadeTime = 0.3f;  // s

    Accelerator();
    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void Appear() override;
    void Disappear() override;

protected:
    void Begin() override;
    void React(Collider2D* plane) override;

private:
    Ref<Animator> _ringAnimator;
};

}  // namespace sky
