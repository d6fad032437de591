/*
 * Get finds the object's relay or adds one, so repeated calls share the same event lists; null
 * gives null.
 */
#include "core/relays/Collider2DEvent.h"

#include "engine/core/GameObject.h"

namespace sky {

Collider2DEvent* Collider2DEvent::Get(GameObject* object) {
    if (!object) return nullptr;
    if (auto* relay = object->GetComponent<Collider2DEvent>()) return relay;
    return object->AddComponent<Collider2DEvent>();
}

SKY_REGISTER_COMPONENT(Collider2DEvent);

}  // namespace sky
