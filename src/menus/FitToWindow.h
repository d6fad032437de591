#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

// Shrinks a UI page so that `size` (virtual pixels, about its origin) fits the UI window with
// `margin` to spare at every edge; a page that fits already keeps its authored scale of 1.
class FitToWindow final : public Component {
    SKY_COMPONENT(FitToWindow)
public:
    Vec2 size{800, 600};
    float margin = 8;

    void Fields(FieldVisitor& v) override;

    void Awake() override { Fit(); }
    void LateUpdate() override { Fit(); }

private:
    void Fit();
};

}  // namespace sky
