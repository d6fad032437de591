#include "props/WildGooses.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "props/PassengerPlane.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {

WildGooses::WildGooses() {
    pattern_.moveProxy = false;
    pattern_.sleepOffScreen = false;
    pattern_.watchPlane = false;
}

void WildGooses::Fields(FieldVisitor& v) {
    v.Field("_SA", _SA);
    PropReaction::Fields(v);
}

void WildGooses::Begin() { _home.Set(*gameObject(), gameObject()->position()); }

void WildGooses::Update() {
    if (_flying) MoveAlongOwnX(gameObject(), world().GetTime().deltaTime * float(_direction) * kSpeed);
}

void WildGooses::Appear() {
    _flying = true;
    _direction = gameObject()->position().x > _home.World(*gameObject()).x ? -1 : 1;
    gameObject()->SetLocalScale(Vec3(float(_direction), 1, 1));
    StopAllRoutines();
    StartRoutine(WakeFlock());
}

// A bird off is frozen in its pose but still drawn, so a flock waking at the edge of the view
// does not pop in bird by bird.
void WildGooses::EnableBird(std::size_t i, bool on) {
    if (i < _SA.size() && _SA[i]) _SA[i]->timeScale = on ? 1.0f : 0.0f;
}

Routine WildGooses::WakeFlock() {
    EnableBird(0, true);
    EnableBird(3, true);
    co_await WaitSeconds(0.1);
    EnableBird(1, true);
    co_await WaitSeconds(0.1);
    EnableBird(4, true);
    co_await WaitSeconds(0.1);
    EnableBird(2, true);
}

void WildGooses::Disappear() {
    _flying = false;
    StopAllRoutines();
    for (std::size_t i = 0; i < _SA.size(); ++i) EnableBird(i, false);
}

SKY_REGISTER_COMPONENT(WildGooses);

}  // namespace sky
