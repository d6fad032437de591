/*
 * Keeps a dragged panel near its two rest ends along one axis. The owner calls Hold while browsing
 * and Press on each press and release, then asks EndAt about the released position and calls
 * GlideTo if it names an end.
 */
#include "menus/PanelSnap.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "menus/MyDragObject.h"
#include "ui/TweenPosition.h"

namespace sky {

Vec3 PanelSnap::OnAxis(float v) const {
    Vec3 p(0);
    p[axis] = v;
    return p;
}

void PanelSnap::SetUpGlide(TweenPosition& tween) {
    tween.duration = kGlideTime;
    tween.method = TweenPosition::Method::EaseOut;
}

float PanelSnap::Hold(GameObject& panel, std::span<const Ref<MyDragObject>> drags) const {
    const float v = panel.position()[axis];
    if (v >= max + overscroll) panel.SetPosition(OnAxis(max + overscroll));
    else if (v <= min - overscroll) panel.SetPosition(OnAxis(min - overscroll));
    // With max 15 and overscroll 5, a panel at 17 gets 1.02 - 2/5 = 0.62, and one at 20 gets 0.02.
    // The other axes get 0, which locks them.
    if (EndAt(v)) {
        // The ends are symmetric about 0: the give depends on the distance past either.
        const Vec3 scale = OnAxis(kEdgeGive - (std::abs(v) - max) / overscroll);
        for (const auto& d : drags)
            if (d) d->dragScale = scale;
    }
    return v;
}

std::optional<Vec3> PanelSnap::Press(TweenPosition* tween, GameObject* panel, bool pressed) {
    if (!tween || !panel) return std::nullopt;
    if (pressed) {
        tween->SetEnabled(false);
        return std::nullopt;
    }
    // GlideTo relies on this start: it sets only the target before rewinding the tween.
    tween->from = panel->position();
    return tween->from;
}

std::optional<float> PanelSnap::EndAt(float v) const {
    if (v >= max) return max;
    if (v <= min) return min;
    return std::nullopt;
}

void PanelSnap::GlideTo(TweenPosition& tween, float target, std::span<const Ref<MyDragObject>> drags) const {
    for (const auto& d : drags)
        if (d) d->StopMoving();
    tween.to = OnAxis(target);
    tween.ResetToBeginning();
    tween.PlayForward();
}

}  // namespace sky
