// Drags a panel's content with the finger: put it on the panel's object, give that object a
// BoxCollider2D over the visible area (so drags on empty space count) and the content objects as
// one child. Drags that start on the content's buttons scroll too (their clicks are then lost to
// the click threshold). Released, the content glides on (momentum) and, when restricted, springs
// back so that it covers the panel's clipping rectangle: content smaller than the rectangle rests
// against its top (vertical) or left (horizontal) edge. Runs in real time, so the UI scrolls also
// while the game is paused.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class UIEventListener;
class UIPanel;

class UIScrollView final : public Component {
    SKY_COMPONENT(UIScrollView)
public:
    enum class Movement { Horizontal, Vertical, Unrestricted };
    enum class DragEffect { None, Momentum, MomentumAndSpring };

    Ref<GameObject> content;  // moved by the drag; empty: the first child
    Movement movement = Movement::Vertical;
    DragEffect dragEffect = DragEffect::MomentumAndSpring;
    bool restrictWithinPanel = true;
    float damping = 4;          // 1/s: how fast the glide after a release dies down
    float springStrength = 12;  // 1/s: how fast restricted content eases back into place

    void Fields(FieldVisitor& v) override;

    bool isDragging() const { return pressed_; }
    // Panel-local virtual pixels per second.
    const Vec2& velocity() const { return velocity_; }
    // Moves the content by a panel-local step, limited to the allowed axes.
    void Scroll(Vec2 step);
    // How far the content must move (panel-local) to be back inside its limits; zero when it is.
    Vec2 ConstrainOffset() const;
    // Content back where it was when the scroll view started; movement stops.
    void ResetPosition();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    GameObject* Content() const;
    UIPanel* ClipPanel() const;
    Vec2 Mask(Vec2 v) const;
    void OnPress(bool pressed);
    void OnDrag(Vec2 delta);

    static constexpr double kFlickWindow = 0.1;  // s: released longer than this after the last move, no glide

    Ref<UIEventListener> listener_;
    bool pressed_ = false;
    double lastDragTime_ = -1e9;
    bool draggedThisFrame_ = false;
    Vec2 velocity_{0, 0};
    Vec3 startPosition_{0, 0, 0};
    bool haveStart_ = false;
};

template <>
struct EnumNames<UIScrollView::Movement> {
    static constexpr const char* const names[] = {"Horizontal", "Vertical", "Unrestricted"};
    static constexpr int count = 3;
};
template <>
struct EnumNames<UIScrollView::DragEffect> {
    static constexpr const char* const names[] = {"None", "Momentum", "MomentumAndSpring"};
    static constexpr int count = 3;
};

}  // namespace sky
