// The snap of a panel the child drags along one axis (the plane row sideways, the collection
// shelf up and down): past either rest end it gives like a rubber band, harder the further it
// goes, and stops `overscroll` units out; released past an end, it glides back to that end on
// its TweenPosition. The owner keeps the panel, its tween and the drag handles; this holds the
// limits and the rules.
#pragma once

#include <optional>
#include <span>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace sky {

class GameObject;
class MyDragObject;
class TweenPosition;

struct PanelSnap {
    static constexpr float kGlideTime = 0.4f;  // s, the glide back (eased out)
    static constexpr float kEdgeGive = 1.02f;  // drag scale at an end; 1/overscroll less per unit past it

    int axis = 0;          // 0: x, 1: y (world)
    float min = -15;       // world units: the rest ends
    float max = 15;
    float overscroll = 5;  // units the panel may be dragged past an end

    // Readies the panel's tween for the glides back.
    static void SetUpGlide(TweenPosition& tween);

    // Every frame while browsing: keeps the panel within `overscroll` of the ends (dropping its
    // other coordinates to 0) and, past an end, weakens the drags along the axis. Returns the
    // panel's coordinate as it was before.
    float Hold(GameObject& panel, std::span<const Ref<MyDragObject>> drags) const;

    // A press on the panel stops its glide. A release sets the glide to start where the panel is
    // and returns that position. Nothing without a panel or tween.
    static std::optional<Vec3> Press(TweenPosition* tween, GameObject* panel, bool pressed);

    // The end a coordinate is at or past, if any.
    std::optional<float> EndAt(float v) const;

    // Glides the panel to `target` on the axis (the other coordinates 0); the drags' own glides
    // stop, or they would carry it on past the point it is brought back to.
    void GlideTo(TweenPosition& tween, float target, std::span<const Ref<MyDragObject>> drags) const;

private:
    Vec3 OnAxis(float v) const;
};

}  // namespace sky
