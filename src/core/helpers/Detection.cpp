/*
 * Uses the main camera's aspect to decide whether an object gets the fixed local x for its kind.
 * LayOut ties such moves to the display's resize event through saved positions.
 */
#include "core/helpers/Detection.h"

#include <vector>

#include "engine/render/Camera.h"
#include "engine/core/Component.h"
#include "engine/platform/Display.h"
#include "engine/core/GameObject.h"

namespace sky {

bool Detection::IsWideScreen() {
    Camera* cam = Camera::main();
    // The limit itself is not wide: 2400x1080 (2.22) passes, 2160x1080 (2.0) does not. Without a
    // main camera the answer is false.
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
        // Kinds without an x of their own leave the object where it is.
        default: return;
    }
    Vec3 p = object->localPosition();
    object->SetLocalPosition({x, p.y, p.z});
}

void Detection::LayOut(Component& owner, std::initializer_list<GameObject*> placed, std::function<void()> layout) {
    if (!layout) return;
    struct Authored {
        Ref<GameObject> object;
        Vec3 local;
    };
    // Filled before the first layout() call; read after it, the positions would already include
    // the wide-screen move.
    std::vector<Authored> authored;
    for (GameObject* o : placed)
        if (o) authored.push_back({Ref<GameObject>(o), o->localPosition()});
    layout();
    Display* display = Display::Of(owner.world());
    if (!display) return;
    display->resized.Add(
        [authored = std::move(authored), layout = std::move(layout)](glm::ivec2) {
            // Objects whose Ref has gone null since the first run are skipped.
            for (const Authored& a : authored)
                if (GameObject* o = a.object.Get()) o->SetLocalPosition(a.local);
            layout();
        },
        &owner);
}

}  // namespace sky
