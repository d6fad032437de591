// Keeps a UI object at an edge or corner of the UI window, whose height follows the screen's
// shape: `anchor` picks the point (-1 left or bottom, 0 centre, 1 right or top) and `offset`
// moves away from it in virtual pixels. The object sits under its UI root, directly or under
// a page that stays at the root's centre.
#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class WindowAnchor final : public Component {
    SKY_COMPONENT(WindowAnchor)
public:
    Vec2 anchor{0, 0};
    Vec2 offset{0, 0};

    // The size in virtual pixels of the UI window `object` is drawn in (its own root's, else the
    // scene's); empty without a UI root.
    static std::optional<Vec2> WindowOf(GameObject& object);

    void Fields(FieldVisitor& v) override;

    void Awake() override { Place(); }
    void LateUpdate() override { Place(); }

private:
    void Place();
};

}  // namespace sky
