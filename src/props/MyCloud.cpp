#include "props/MyCloud.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace sky {

void MyCloud::Fields(FieldVisitor& v) {
    v.Field("leftPositionX", leftPositionX);
    v.Field("rightPositionX", rightPositionX);
    v.Field("speed", speed, {0, 100, "units/s"});
}

void MyCloud::Update() {
    GameObject* self = gameObject();
    GameObject* parent = self->parent();
    // Drifting is in world units whatever the parent's scale; the bounds are in its space.
    Vec3 p = self->position();
    Vec3 local = parent ? parent->InverseTransformPoint(p) : p;
    if (local.x <= float(leftPositionX)) {
        local.x = float(rightPositionX);
        p = parent ? parent->TransformPoint(local) : local;
    } else {
        p.x -= world().GetTime().deltaTime * speed;
    }
    self->SetPosition(p);
}

SKY_REGISTER_COMPONENT(MyCloud);

}  // namespace sky
