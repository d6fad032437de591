/*
 * Enters an event camera into the world's UIEventSystem while it is enabled, and tells that system
 * which layers to test.
 */
#include "ui/UICamera.h"

#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "ui/UIEventSystem.h"

namespace sky {

void UICamera::Fields(FieldVisitor& v) { v.Field("eventMask", eventMask); }

Camera* UICamera::camera() const { return GetComponent<Camera>(); }

int UICamera::layers() const {
    if (eventMask != -1) return eventMask;
    Camera* c = camera();
    return c ? c->cullingMask : 0;
}

void UICamera::OnEnable() { UIEventSystem::Of(world()).Add(this); }

void UICamera::OnDisable() {
    // Looks the system up without creating it, unlike OnEnable, since it may already be gone.
    if (auto* events = world().GetSystem<UIEventSystem>()) events->Remove(this);
}

SKY_REGISTER_COMPONENT(UICamera);

}  // namespace sky
