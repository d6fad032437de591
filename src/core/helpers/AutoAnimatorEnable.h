// Runs the object's animator only while the object is on screen.
#pragma once

#include "engine/core/Animator.h"
#include "engine/core/Component.h"

namespace sky {

class AutoAnimatorEnable final : public Component {
    SKY_COMPONENT(AutoAnimatorEnable)
public:
    void Start() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

private:
    Ref<Animator> _animator;
};

}  // namespace sky
