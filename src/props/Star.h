// A coin star: the plane flies through it and it hops into the plane's bag.
#pragma once

#include "props/PropReaction.h"

namespace sky {

class Animator;
class SpriteRenderer;

class Star final : public PropReaction {
    SKY_COMPONENT(Star)
public:
    static constexpr const char* kBagName = "PlaneBag";
    static constexpr float kScaleFactor = 0.8f;
    static constexpr int kSortingOrder = 100;

    Ref<GameObject> sonObject;  // the visible star, with a sprite renderer and a frame animator
    TemplateRef effect;         // the sparkle left in the bag

    void Fields(FieldVisitor& v) override;
    GameObject* bag() const { return _bag.Get(); }

    // The bag of the plane whose collider object is `planeCollider`: the child named PlaneBag of
    // its parent, or of the collider object itself.
    static GameObject* FindBag(GameObject* planeCollider);

protected:
    void Begin() override;
    void React(Collider2D* plane) override;

private:
    Routine Collect(Ref<GameObject> plane);
    Ref<SpriteRenderer> _sprite;
    Ref<Animator> _animator;
    Ref<GameObject> _bag;
};

}  // namespace sky
