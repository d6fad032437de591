// A bubble that catches the plane. It grows for 0.9 s (its trigger off), then waits 4 s for the
// plane before bursting by itself. A plane under the child's control that flies in is taken
// inside: it stops, shrinks a little and floats while the bubble wobbles; from 1 s after the
// catch a tap bursts the bubble, and it bursts by itself 4 s after the catch. A plane that is
// taking off, landing, turning or already caught bursts the bubble at once. Two cannon bubbles
// ("POP") that meet: the one holding the plane stays, otherwise the one further right bursts.
// A bubble is used once: 1 s after bursting it is switched off.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody2D.h"

namespace sky {

class Animator;
class Collider2D;
class PlayerPlane;

class Bubble final : public Component {
    SKY_COMPONENT(Bubble)
public:
    Ref<Animator> _popAnimator;  // the burst animation, enabled when it bursts (own one if unset)
    Ref<PlayerPlane> _plane;
    bool havePlane = false;
    bool _catchDone = false;     // from then on a tap bursts the bubble
    bool _visible = false;
    bool destroyWhenSpent = false;  // a cannon's bubble goes once burst; a placed one is switched off

    static constexpr int kSortingOrder = 150;
    static constexpr float kStepTime = 0.2f;      // each grow and wobble step, s
    static constexpr float kWaitForPlane = 4;     // after growing, s
    static constexpr float kHoldTime = 3;         // after the plane has settled, s
    static constexpr float kFinishDelay = 1;      // from burst to switched off, s

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(Collider2D* other) override;

    void BubbleBreak();  // also invoked by name

private:
    Routine Grow();
    Routine Catch();
    Routine Wobble();
    void OnBubbleClick();
    void ReleasePlane();
    void Finish();
    void ScaleTo(GameObject* target, float duration, float x, float y);

    Ref<Collider2D> _collider;
    RigidbodyType2D _planeBodyType = RigidbodyType2D::Kinematic;  // restored on release
    Vec3 _planeScale{1, 1, 1};
    Vec3 _planeWorldScale{1, 1, 1};  // the plane's own size, kept while the bubble holds it
    bool _broken = false;
};

}  // namespace sky
