// One of two copies of a map strip that leapfrog each other: when the plane crosses a trigger near
// one end of this strip, the other strip is laid out beyond that end, so the world never runs out
// in either direction.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {

class Collider2D;

class LoopScene final : public Component {
    SKY_COMPONENT(LoopScene)
public:
    Ref<GameObject> otherScene;               // the other strip
    float sceneLength = 0;                     // width of a strip, world units
    Ref<GameObject> leftTrigger, rightTrigger; // trigger colliders near the strip's ends

    void Fields(FieldVisitor& v) override;
    void Awake() override;

private:
    void OnTrigger(GameObject* trigger, Collider2D* other);
};

}  // namespace sky
