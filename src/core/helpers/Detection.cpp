#include "core/helpers/Detection.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"

namespace sky {

bool Detection::IsWideScreen() {
    Camera* cam = Camera::main();
    return cam && cam->aspect() > kWideAspect;
}

void Detection::IfWideScreen(const std::function<void()>& action) {
    if (action && IsWideScreen()) action();
}

void Detection::AdjustForWideScreen(GameObject* object, DetectionKind kind) {
    if (IsWideScreen()) ApplyWideLayout(object, kind);
}

void Detection::ApplyWideLayout(GameObject* object, DetectionKind kind) {
    if (!object) return;
    float x;
    switch (kind) {
        case DetectionKind::Home: x = 50; break;
        case DetectionKind::Ad: x = -170; break;
        case DetectionKind::AdClose: x = -432.3f; break;
        case DetectionKind::Rate: x = -3.5f; break;
        default: return;
    }
    Vec3 p = object->localPosition();
    object->SetLocalPosition({x, p.y, p.z});
}

}  // namespace sky
