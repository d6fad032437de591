// Relays an object's visibility callbacks as public event lists.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace sky {

class VisibleEvent final : public Component {
    SKY_COMPONENT(VisibleEvent)
public:
    static VisibleEvent* Get(GameObject* object);

    Event<> Event_BecameVisible;
    Event<> Event_BecameInvisible;

    void OnBecameVisible() override { Event_BecameVisible.Invoke(); }
    void OnBecameInvisible() override;
};

}  // namespace sky
