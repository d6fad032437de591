// Event lists of one object for the UI's touch events (see UIEventSystem). Handlers are added and
// removed freely, also while an event is being raised:
//
//   UIEventListener::Get(button)->onClick.Add([this](GameObject* b) { OnStart(b); }, this);
//   UIEventListener::Get(button)->onClick.RemoveAll(this);
//
// Events go to the object whose collider was hit; a listener with childEvents also hears the
// events of every object below it (a scroll view hears drags that start on its buttons).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace sky {

class UIEventListener final : public Component {
    SKY_COMPONENT(UIEventListener)
public:
    // (object hit, true on finger down / false on finger up). The up goes to the object that got
    // the down, wherever the finger is lifted.
    Event<GameObject*, bool> onPress;
    // (object hit): down and up on the same object, the finger having moved less than the click
    // threshold.
    Event<GameObject*> onClick;
    // (object hit, movement since the last event in screen pixels, y up): the pressing finger moved.
    Event<GameObject*, Vec2> onDrag;

    bool childEvents = false;

    void Fields(FieldVisitor& v) override;

    // The object's listener, added first when it has none. Null for a null object.
    static UIEventListener* Get(GameObject* object);
};

}  // namespace sky
