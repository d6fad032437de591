/*
 * Turns press and drag events into movement of the content object, and moves it on after the
 * release. A press sets pressed_, without which drags are ignored; each drag shifts the content at
 * once and blends its speed into velocity_. While the finger is down, Update only fades that
 * speed; once it is up, Update glides the content by it and then corrects the position with
 * ConstrainOffset. Steps, speed and offsets are all in the space of this component's object, and
 * Scroll alone converts them to world space.
 */
#include "ui/UIScrollView.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "ui/UIEventListener.h"
#include "ui/UIEventSystem.h"
#include "ui/UIPanel.h"
#include "ui/UIWidget.h"

namespace sky {

void UIScrollView::Fields(FieldVisitor& v) {
    v.Field("content", content);
    v.Field("movement", movement);
    v.Field("dragEffect", dragEffect);
    v.Field("restrictWithinPanel", restrictWithinPanel);
    v.Field("damping", damping, {0, 100, "1/s"});
    v.Field("springStrength", springStrength, {0, 100, "1/s"});
}

GameObject* UIScrollView::Content() const {
    if (GameObject* c = content.Get()) return c;
    return gameObject()->GetChild(0);
}

// A panel that does not clip counts as no panel: ConstrainOffset then returns zero and the content
// has no limits.
UIPanel* UIScrollView::ClipPanel() const {
    UIPanel* p = GetComponent<UIPanel>();
    return p && p->clipping ? p : nullptr;
}

Vec2 UIScrollView::Mask(Vec2 v) const {
    if (movement == Movement::Horizontal) v.y = 0;
    if (movement == Movement::Vertical) v.x = 0;
    return v;
}

void UIScrollView::Awake() {
    if (GameObject* c = Content()) {
        startPosition_ = c->localPosition();
        haveStart_ = true;
    }
}

void UIScrollView::OnEnable() {
    listener_.Reset(UIEventListener::Get(gameObject()));
    listener_->childEvents = true;
    listener_->onPress.Add([this](GameObject*, bool pressed) { OnPress(pressed); }, this);
    listener_->onDrag.Add([this](GameObject*, Vec2 delta) { OnDrag(delta); }, this);
}

void UIScrollView::OnDisable() {
    if (UIEventListener* l = listener_.Get()) {
        l->onPress.RemoveAll(this);
        l->onDrag.RemoveAll(this);
    }
    // A view switched off in mid-drag would otherwise still count as pressed when it comes back,
    // and Update would neither glide nor spring.
    pressed_ = false;
}

void UIScrollView::OnPress(bool pressed) {
    pressed_ = pressed;
    // A finger that rested before it let go leaves the content where it is.
    double now = world().GetTime().unscaledTime;
    // A new press also stops a running glide. With the last move at 5.00 s, a release at 5.05 s
    // keeps the speed and one at 5.20 s clears it.
    if (pressed || dragEffect == DragEffect::None || now - lastDragTime_ > kFlickWindow) velocity_ = {0, 0};
}

void UIScrollView::OnDrag(Vec2 delta) {
    if (!pressed_) return;
    auto& events = UIEventSystem::Of(world());
    Camera* cam = events.currentCamera();
    GameObject* c = Content();
    if (!cam || !c) return;
    // Where the finger was and is on the content's plane, in the panel's space.
    Vec2 now = events.currentTouchPosition();
    // The delta's y runs against the touch position's y, hence the sign: now (100, 200) with delta
    // (5, 10) gives before (95, 210).
    Vec2 before = now - Vec2(delta.x, -delta.y);
    Vec3 normal = gameObject()->forward();
    auto a = UIEventSystem::IntersectPlane(UIEventSystem::ScreenRay(*cam, before), c->position(), normal);
    auto b = UIEventSystem::IntersectPlane(UIEventSystem::ScreenRay(*cam, now), c->position(), normal);
    if (!a || !b) return;
    Vec2 step = Mask(Vec2(gameObject()->InverseTransformPoint(*b) - gameObject()->InverseTransformPoint(*a)));
    // Past a limit the content follows the finger only half way: it feels held back.
    if (restrictWithinPanel) {
        Vec2 off = ConstrainOffset();
        // The offset points back towards the limits, so an opposite sign means the step pulls
        // further out: offset 20 with step -8 moves the content by -4.
        if ((off.x != 0 && off.x * step.x < 0) || (off.y != 0 && off.y * step.y < 0)) step *= 0.5f;
    }
    Scroll(step);
    // The floor of 1 ms keeps the division below finite when a frame reports no time.
    float dt = std::max(world().GetTime().unscaledDeltaTime, 1e-3f);
    velocity_ = glm::mix(velocity_, step / dt, 0.5f);
    draggedThisFrame_ = true;
    lastDragTime_ = world().GetTime().unscaledTime;
}

void UIScrollView::Scroll(Vec2 step) {
    GameObject* c = Content();
    if (!c) return;
    step = Mask(step);
    // The step is in the panel's space; the content may sit under intermediate objects.
    Vec3 worldStep = gameObject()->TransformPoint(Vec3(step, 0)) - gameObject()->TransformPoint(Vec3(0));
    // The difference of two transformed points cancels the object's position and keeps its
    // rotation and scale.
    c->SetPosition(c->position() + worldStep);
}

// Compares the box around all widget corners of the content with the clipping rectangle. For a
// view from x -100 to 100 and content from 50 to 400, the content is wider but leaves a gap on the
// left, so off.x is -150.
Vec2 UIScrollView::ConstrainOffset() const {
    UIPanel* p = ClipPanel();
    GameObject* c = Content();
    if (!p || !c) return {0, 0};
    bool any = false;
    Vec2 lo(1e30f), hi(-1e30f);
    for (UIWidget* w : c->GetComponentsInChildren<UIWidget>()) {
        for (const Vec3& corner : w->worldCorners()) {
            Vec2 q(gameObject()->InverseTransformPoint(corner));
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
        }
        any = true;
    }
    // Without widgets lo and hi still hold their inverted start values, which would give a huge
    // offset.
    if (!any) return {0, 0};
    Vec2 viewLo = p->clipCenter - p->clipSize * 0.5f, viewHi = p->clipCenter + p->clipSize * 0.5f;
    Vec2 off{0, 0};
    // x: content narrower than the view rests at the left edge.
    if (hi.x - lo.x <= viewHi.x - viewLo.x) off.x = viewLo.x - lo.x;
    else if (lo.x > viewLo.x) off.x = viewLo.x - lo.x;
    else if (hi.x < viewHi.x) off.x = viewHi.x - hi.x;
    // y: content lower than the view rests at the top edge.
    if (hi.y - lo.y <= viewHi.y - viewLo.y) off.y = viewHi.y - hi.y;
    else if (hi.y < viewHi.y) off.y = viewHi.y - hi.y;
    else if (lo.y > viewLo.y) off.y = viewLo.y - lo.y;
    off = Mask(off);
    // Rounding leftovers become exactly zero, because Update stops the glide on an axis whose
    // offset is not zero.
    if (std::abs(off.x) < 1e-3f) off.x = 0;
    if (std::abs(off.y) < 1e-3f) off.y = 0;
    return off;
}

void UIScrollView::ResetPosition() {
    velocity_ = {0, 0};
    if (GameObject* c = Content(); c && haveStart_) c->SetLocalPosition(startPosition_);
}

void UIScrollView::Update() {
    float dt = world().GetTime().unscaledDeltaTime;
    if (pressed_) {
        // A finger resting still should not fling the content when it lets go.
        if (!draggedThisFrame_) velocity_ *= std::exp(-20 * dt);
        draggedThisFrame_ = false;
        return;
    }
    if (dragEffect != DragEffect::None && glm::length(velocity_) > 1) {
        Scroll(velocity_ * dt);
        // The exponential makes the decay independent of the frame rate: with damping 4, about 37%
        // of the speed is left after 0.25 s.
        velocity_ *= std::exp(-damping * dt);
    } else {
        velocity_ = {0, 0};
    }
    if (!restrictWithinPanel) return;
    Vec2 off = ConstrainOffset();
    if (off == Vec2(0)) return;
    if (off.x != 0) velocity_.x = 0;
    if (off.y != 0) velocity_.y = 0;
    // At strength 12 and 60 frames a second, each frame covers about 18% of what remains. The last
    // half unit, and every offset under the other drag effects, is closed in one step.
    if (dragEffect == DragEffect::MomentumAndSpring && glm::length(off) > 0.5f)
        Scroll(off * (1 - std::exp(-springStrength * dt)));
    else
        Scroll(off);
}

SKY_REGISTER_COMPONENT(UIScrollView);

}  // namespace sky

