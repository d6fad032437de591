/*
 * Runs a timed carousel: Update counts the time and asks for a slide, Slide admits one slide at a
 * time, and SlideRoutine tweens the posters and then has WrapEnd move the outermost one. isMove
 * ties them together: Slide sets it, and the routine clears it after the wrap.
 */
#include "promo/PosterMove.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "ui/TweenPosition.h"

namespace sky {

void PosterMove::Fields(FieldVisitor& v) {
    v.Field("_AniCurve", _AniCurve);
    v.Field("_PosterLists", _PosterLists);
    v.Field("MoveDis", MoveDis);
    v.Field("MoveTime", MoveTime, {0, 60, "s"});
    v.Field("isMove", isMove);
}

void PosterMove::Update() {
    if (_timer > _autoInterval) {
        _timer = 0;
        if (!isMove) Slide(-1);
    } else {
        _timer += static_cast<float>(world().GetTime().deltaTime);
    }
}

void PosterMove::Slide(int dir) {
    // Reset before the check, so even a request refused during a slide restarts the wait for the
    // automatic one.
    _timer = 0;
    if (isMove) return;
    isMove = true;
    StartRoutine(SlideRoutine(dir));
}

Routine PosterMove::SlideRoutine(int dir) {
    // Two posters or fewer cannot wrap round: the carousel then stays still for good.
    if (_PosterLists.size() <= 2) co_return;
    _targets.clear();
    for (auto& ref : _PosterLists) {
        GameObject* poster = ref.Get();
        if (!poster) {
            _targets.push_back(Vec3(0));
            continue;
        }
        const Vec3 p = poster->localPosition();
        _targets.push_back({p.x - static_cast<float>(dir * MoveDis), p.y, 0});
        TweenPosition* tween = TweenPosition::Begin(poster, MoveTime, _targets.back());
        tween->animationCurve = _AniCurve;
        tween->useCurve = true;
    }
    // The extra 0.2 s lets the tweens finish, since WrapEnd works from the posters' resting
    // positions.
    co_await WaitSeconds(MoveTime + 0.2);
    WrapEnd(dir);
    isMove = false;
}

void PosterMove::WrapEnd(int dir) {
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    for (auto& ref : _PosterLists) {
        GameObject* p = ref.Get();
        if (!p) continue;
        if (!left || p->localPosition().x < left->localPosition().x) left = p;
        if (!right || p->localPosition().x > right->localPosition().x) right = p;
    }
    if (!left) return;
    const Vec3 l = left->localPosition(), r = right->localPosition();
    // Example for dir -1: posters at -532, 0 and 532 have slid to 0, 532 and 1064, so the one at
    // 1064 goes to 0 - 532 = -532.
    if (dir == 1) left->SetLocalPosition({r.x + static_cast<float>(MoveDis), r.y, r.z});
    else right->SetLocalPosition({l.x - static_cast<float>(MoveDis), l.y, l.z});
}

SKY_REGISTER_COMPONENT(PosterMove);

}  // namespace sky
