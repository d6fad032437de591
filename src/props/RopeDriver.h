// What both rope drivers do when they start: find the rope (the authored one or the one on the
// same object) and make its first segment's body kinematic. Null when there is nothing to drive.
#pragma once

#include "engine/core/Object.h"

namespace sky {

class Component;
class GameObject;
class Rope;

GameObject* TakeFirstSegment(Component& driver, Ref<Rope>& rope);

}  // namespace sky
