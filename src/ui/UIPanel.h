// A group of widgets: its own alpha (multiplied into every widget below it), a depth that orders
// it against other panels, and an optional clipping rectangle. Widgets below a clipping panel
// draw only inside the rectangle and cannot be hit outside it. Nested clipping panels intersect.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class Camera;
struct ScreenRect;

class UIPanel final : public Component {
    SKY_COMPONENT(UIPanel)
public:
    float alpha = 1;  // 0..1
    int depth = 0;    // panels of higher depth draw over lower ones
    bool clipping = false;
    // The clipping rectangle in the panel's local space (virtual pixels): centre and size.
    Vec2 clipCenter{0, 0};
    Vec2 clipSize{1024, 768};

    void Fields(FieldVisitor& v) override;

    // Switches clipping on with a rectangle centred at (x, y) of width w and height h.
    void SetRect(float x, float y, float w, float h);
    void SetAlpha(float a) { alpha = Clamp01(a); }
    // alpha times the panels' and widgets' alpha above this panel.
    float finalAlpha() const;

    // The nearest panel on `object` or above it.
    static UIPanel* Find(const GameObject* object);

    // Clipping rectangle corners in world space: top-left, top-right, bottom-right, bottom-left.
    std::array<Vec3, 4> worldClipCorners() const;
    // The clipping rectangle as the camera shows it (the screen box around its corners).
    ScreenRect ScreenClipRect(const Camera& camera) const;
    // Whether a world point lies inside this panel's rectangle (always, without clipping).
    bool Contains(const Vec3& worldPoint) const;
    // Whether a world point on `object` shows through every clipping panel above it.
    static bool IsVisible(const GameObject& object, const Vec3& worldPoint);
};

}  // namespace sky
