/*
 * Works out the object's local position from the current UI window size, in Awake and again in
 * each LateUpdate. Without a UI root the object stays where it is.
 */
#include "menus/WindowAnchor.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "ui/UIRoot.h"

namespace sky {

std::optional<Vec2> WindowAnchor::WindowOf(GameObject& object) {
    UIRoot* root = object.GetComponentInParent<UIRoot>();
    if (!root) root = UIRoot::Find(object.world());
    if (!root) return std::nullopt;
    return root->virtualSize();
}

void WindowAnchor::Fields(FieldVisitor& v) {
    v.Field("anchor", anchor);
    v.Field("offset", offset);
}

void WindowAnchor::Place() {
    auto window = WindowOf(*gameObject());
    if (!window) return;
    Vec3 p = gameObject()->localPosition();
    // With a 1000 x 600 window, anchor (1, -1) and offset (-50, 40) give (500 - 50, -300 + 40) =
    // (450, -260).
    Vec3 target{std::clamp(anchor.x, -1.0f, 1.0f) * window->x * 0.5f + offset.x,
                std::clamp(anchor.y, -1.0f, 1.0f) * window->y * 0.5f + offset.y, p.z};
    if (p != target) gameObject()->SetLocalPosition(target);
}

SKY_REGISTER_COMPONENT(WindowAnchor);

}  // namespace sky
