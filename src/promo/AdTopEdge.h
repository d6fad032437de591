// The promotion button and the top panel hang from the top edge of the screen, whatever its
// height: their object's local y becomes half the height of the UI root above it (x and z stay
// as authored). Without a UI root above, the object stays where it is.
#pragma once

namespace sky {

class GameObject;

struct AdTopEdge {
    static void Snap(GameObject& object);
};

}  // namespace sky
