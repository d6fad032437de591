#include "core/relays/VisibleEvent.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/core/World.h"

namespace sky {

VisibleEvent* VisibleEvent::Get(GameObject* object) {
    if (!object) return nullptr;
    if (auto* relay = object->GetComponent<VisibleEvent>()) return relay;
    return object->AddComponent<VisibleEvent>();
}

void VisibleEvent::OnBecameInvisible() {
    // The shutdown hides everything; that is not a change anyone should react to.
    if (auto* p = world().GetSystem<Platform>(); p && p->quitRequested()) {
        SetEnabled(false);
        return;
    }
    Event_BecameInvisible.Invoke();
}

SKY_REGISTER_COMPONENT(VisibleEvent);

}  // namespace sky
