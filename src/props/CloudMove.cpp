/*
 * Moves a cloud along its own x axis each frame and, past the right edge, puts it back at the left
 * edge with a newly drawn speed.
 */
#include "props/CloudMove.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "props/PassengerPlane.h"

namespace sky {

void CloudMove::Fields(FieldVisitor& v) {
    v.Field("_MoveWidth", _MoveWidth, {1, 1e6f, "units"});
    v.Field("_MinSpeed", _MinSpeed, {0, 100, "units/s"});
    v.Field("_MaxSpeed", _MaxSpeed, {0, 100, "units/s"});
}

void CloudMove::Start() { _speed = Random::Range(_MinSpeed, _MaxSpeed); }

void CloudMove::Update() {
    GameObject* self = gameObject();
    MoveAlongOwnX(self, world().GetTime().deltaTime * _speed);
    Vec3 p = self->localPosition();
    // The cast keeps the half of an odd width: 5 gives 2.5, not 2.
    float half = float(_MoveWidth) / 2;
    if (p.x > half) {
        // Height is kept, while any overshoot and local z are dropped.
        self->SetLocalPosition(Vec3(-half, p.y, 0));
        _speed = Random::Range(_MinSpeed, _MaxSpeed);
    }
}

SKY_REGISTER_COMPONENT(CloudMove);

}  // namespace sky
