#include "core/relays/VisibleEvent.h"

#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/World.h"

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
