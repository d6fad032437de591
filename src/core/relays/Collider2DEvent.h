// Relays an object's contact callbacks as public event lists, so another component can react to
// this object's contacts. Handlers get this object first, so one handler can serve several relays.
#pragma once

#include "engine/physics/Collider2D.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace sky {

class Collider2DEvent final : public Component {
    SKY_COMPONENT(Collider2DEvent)
public:
    // The object's relay, added first when it has none.
    static Collider2DEvent* Get(GameObject* object);

    Event<GameObject*, const Collision2D&> Event_ColliderEnter2D;
    Event<GameObject*, const Collision2D&> Event_ColliderStay2D;
    Event<GameObject*, const Collision2D&> Event_ColliderExit2D;
    Event<GameObject*, Collider2D*> Event_TriggerEnter2D;
    Event<GameObject*, Collider2D*> Event_TriggerStay2D;
    Event<GameObject*, Collider2D*> Event_TriggerExit2D;

    void OnCollisionEnter2D(const Collision2D& c) override { Event_ColliderEnter2D.Invoke(gameObject(), c); }
    void OnCollisionStay2D(const Collision2D& c) override { Event_ColliderStay2D.Invoke(gameObject(), c); }
    void OnCollisionExit2D(const Collision2D& c) override { Event_ColliderExit2D.Invoke(gameObject(), c); }
    void OnTriggerEnter2D(Collider2D* other) override { Event_TriggerEnter2D.Invoke(gameObject(), other); }
    void OnTriggerStay2D(Collider2D* other) override { Event_TriggerStay2D.Invoke(gameObject(), other); }
    void OnTriggerExit2D(Collider2D* other) override { Event_TriggerExit2D.Invoke(gameObject(), other); }
};

}  // namespace sky
