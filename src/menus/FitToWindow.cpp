#include "menus/FitToWindow.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "menus/WindowAnchor.h"

namespace sky {

void FitToWindow::Fields(FieldVisitor& v) {
    v.Field("size", size);
    v.Field("margin", margin, {0, 200, "virtual pixels"});
}

void FitToWindow::Fit() {
    // Every frame: whoever places a copy (UITools.AddChildFrom) sets its scale to 1 after Awake.
    auto window = WindowAnchor::WindowOf(*gameObject());
    if (!window || size.x <= 0 || size.y <= 0) return;
    float k = std::min({1.0f, (window->x - 2 * margin) / size.x, (window->y - 2 * margin) / size.y});
    Vec3 scale{std::max(k, 0.1f), std::max(k, 0.1f), 1};
    if (gameObject()->localScale() != scale) gameObject()->SetLocalScale(scale);
}

SKY_REGISTER_COMPONENT(FitToWindow);

}  // namespace sky
