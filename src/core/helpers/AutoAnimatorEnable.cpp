/*
 * Start switches the animator off and leaves it to the visibility callbacks to switch it on; an
 * object without an animator is left alone.
 */
#include "core/helpers/AutoAnimatorEnable.h"

#include "engine/core/GameObject.h"

namespace sky {

void AutoAnimatorEnable::Start() {
    _animator.Reset(GetComponent<Animator>());
    if (_animator) _animator->SetEnabled(false);
}

void AutoAnimatorEnable::OnBecameVisible() {
    if (_animator) _animator->SetEnabled(true);
}

void AutoAnimatorEnable::OnBecameInvisible() {
    if (_animator) _animator->SetEnabled(false);
}

SKY_REGISTER_COMPONENT(AutoAnimatorEnable);

}  // namespace sky
