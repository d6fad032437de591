/*
 * Eases the camera toward its target in x and y after each frame and keeps its depth. Awake
 * settles whether bounds apply and Start sets the zero point of the easing ramp that LateUpdate
 * reads.
 */
#include "flight/CameraFollow.h"

#include <algorithm>

#include "core/helpers/Detection.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace sky {

void CameraFollow::Fields(FieldVisitor& v) {
    v.Field("_DefaultResolution", _DefaultResolution);
    v.Field("_XSmooth", _XSmooth);
    v.Field("_YSmooth", _YSmooth);
    v.Field("_MaxXAndY", _MaxXAndY);
    v.Field("_MinXAndY", _MinXAndY);
    v.Field("_Target", _Target);
    v.Field("_XOffset", _XOffset);
    v.Field("_YOffset", _YOffset);
}

void CameraFollow::Awake() {
    transform_ = gameObject();
    bounded_ = !(_MaxXAndY == Vec2(0) && _MinXAndY == Vec2(0));
    if (!bounded_) return;
    authoredMax_ = _MaxXAndY;
    authoredMin_ = _MinXAndY;
    // Wider screens than the authored one see more to the sides: pull the x bounds in (again
    // whenever the screen changes shape).
    Detection::LayOut(*this, {}, [this] {
        // Starts from the authored bounds on each layout, so repeated screen changes do not add
        // up. At 1024x768 (1.333), a 16:9 screen (1.778) and orthographicSize 5 give a widen of
        // about 2.2, turning x bounds of -10 and 10 into -7.8 and 7.8.
        float widen = 0;
        if (auto* cam = GetComponent<Camera>(); cam && _DefaultResolution.y != 0)
            widen = (cam->aspect() - _DefaultResolution.x / _DefaultResolution.y) * cam->orthographicSize;
        _MaxXAndY.x = authoredMax_.x - widen;
        _MinXAndY.x = authoredMin_.x + widen;
    });
}

void CameraFollow::Start() { startTime_ = world().GetTime().time; }

void CameraFollow::LateUpdate() {
    GameObject* target = _Target.Get();
    if (!target || !transform_) return;
    const float running = float(world().GetTime().time - startTime_);
    const Vec3 p = transform_->position();
    const Vec3 t = target->position();
    float x = Lerp(p.x, t.x, Clamp01(running * _XSmooth)) + _XOffset;
    float y = Lerp(p.y, t.y, Clamp01(running * _YSmooth)) + _YOffset;
    if (bounded_) {
        // The minimum is applied last, so it wins if widening has pushed the x bounds past each
        // other.
        y = std::min(y, _MaxXAndY.y);
        x = std::min(x, _MaxXAndY.x);
        x = std::max(x, _MinXAndY.x);
        y = std::max(y, _MinXAndY.y);
    }
    transform_->SetPosition({x, y, p.z});
}

SKY_REGISTER_COMPONENT(CameraFollow);

}  // namespace sky
