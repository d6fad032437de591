/*
 * Collects a star into the bag near the plane. React finds the bag and starts Collect, which hangs
 * the star under it and moves and scales it for one second while the child object hops up and
 * down. At the end come a second sound and the effect, and the star is destroyed. Without a bag
 * only the first sound plays and the star stays.
 */
#include "props/Star.h"

#include "core/helpers/MyTween.h"
#include "engine/core/Animator.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/World.h"
#include "tween/ParamTween.h"
#include "ui/TweenScale.h"

namespace sky {

void Star::Fields(FieldVisitor& v) {
    v.Field("sonObject", sonObject);
    v.Field("effect", effect);
    PropReaction::Fields(v);
}

// Without sonObject both references stay empty, and Collect skips the steps that use them.
void Star::Begin() {
    if (!sonObject) return;
    _sprite = sonObject->GetComponent<SpriteRenderer>();
    _animator = sonObject->GetComponent<Animator>();
}

// The siblings of the plane's collider object are searched before its children, and the first
// object with the bag's name is taken.
GameObject* Star::FindBag(GameObject* planeCollider) {
    if (!planeCollider) return nullptr;
    if (GameObject* parent = planeCollider->parent())
        for (GameObject* child : parent->children())
            if (child->name() == kBagName) return child;
    for (GameObject* child : planeCollider->children())
        if (child->name() == kBagName) return child;
    return nullptr;
}

void Star::React(Collider2D* plane) {
    OneShot("coin");
    _bag = FindBag(plane->gameObject());
    if (_bag) StartRoutine(Collect(plane->gameObject()));
}

Routine Star::Collect(Ref<GameObject> plane) {
    GameObject* star = gameObject();
    if (Animator* a = _animator.Get()) a->Play("Star_2Animation", 0);
    star->SetParent(_bag.Get(), true);
    // A negative y scale means the plane is flipped, and the star is then turned by 180 degrees; a
    // plane that is already gone counts as upright.
    bool upright = !plane || plane->localScale().y > 0;
    star->SetLocalRotation(EulerDegrees(Vec3(0, 0, upright ? 0 : 180)));
    if (sonObject)
        ParamTween::MoveBy(sonObject, {.amount = Vec3(0, 4, 0), .time = 0.5f, .ease = EaseType::EaseOutQuad,
                                       .space = TweenSpace::Local});
    MyTween::MoveTo(star, 1, Vec3(0), MyTween::Method::EaseIn, MyTween::Style::Once, 0);
    TweenScale::Begin(star, 1, star->localScale() * kScaleFactor);
    co_await WaitSeconds(0.5);
    // Halfway, at the top of the hop, the sprite changes its drawing order for the way down.
    if (SpriteRenderer* s = _sprite.Get()) s->sortingOrder = kSortingOrder;
    if (sonObject)
        ParamTween::MoveBy(sonObject, {.amount = Vec3(0, -4, 0), .time = 0.5f, .ease = EaseType::EaseInCubic,
                                       .space = TweenSpace::Local});
    co_await WaitSeconds(0.5);
    OneShot("pickup_coin");
    // Checked again because the bag may have been destroyed during the two waits.
    if (GameObject* bag = _bag.Get(); bag && !effect.Empty()) {
        if (auto doc = world().FindTemplate(effect.path)) {
            // The effect hangs under the bag, not the star, because the star is destroyed below
            // while the effect still has 1 s to run.
            if (GameObject* fx = SceneLoader::Instantiate(world(), *doc, bag)) {
                fx->SetPosition(bag->position());
                fx->SetRotation(Quat(1, 0, 0, 0));
                world().Destroy(fx, 1);
            }
        } else {
            Log::Warning("Star: no effect template " + effect.path);
        }
    }
    world().Destroy(star);
}

SKY_REGISTER_COMPONENT(Star);

}  // namespace sky
