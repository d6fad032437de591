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
    Vec3 p = gameObject()->position();
    if (p.x <= float(leftPositionX)) p.x = float(rightPositionX);
    else p.x -= world().GetTime().deltaTime * speed;
    gameObject()->SetPosition(p);
}

SKY_REGISTER_COMPONENT(MyCloud);

}  // namespace sky
