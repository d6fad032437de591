/*
 * Exposes the floating settings as authored fields and converts the box centre to world space; no
 * forces are applied here.
 */
#include "props/FloatingObject.h"

#include "engine/core/GameObject.h"

namespace sky {

void FloatingObject::Fields(FieldVisitor& v) {
    v.Field("_Center", _Center);
    v.Field("_Size", _Size);
    v.Field("_Density", _Density, {0.01f, 1000, ""});
    v.Field("_SinikDepth", _SinikDepth, {-100, 100, "units"});
    v.Field("_FixRotation", _FixRotation);
    v.Field("useSway", useSway);
    v.Field("_SwayRange", _SwayRange, {0, 100, "units"});
    v.Field("_SwaySpeed", _SwaySpeed, {0, 100, "1/s"});
}

// The offset follows the body's transform, so the centre turns with a tilting body.
Vec3 FloatingObject::WorldCenter() const { return gameObject()->TransformPoint(Vec3(_Center, 0)); }

SKY_REGISTER_COMPONENT(FloatingObject);

}  // namespace sky
