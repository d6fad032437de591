/*
 * Gives an object its event lists on demand: Get returns the existing listener, so separate
 * callers on one object share the same lists.
 */
#include "ui/UIEventListener.h"

#include "engine/core/GameObject.h"

namespace sky {

void UIEventListener::Fields(FieldVisitor& v) { v.Field("childEvents", childEvents); }

UIEventListener* UIEventListener::Get(GameObject* object) {
    if (!object) return nullptr;
    if (auto* l = object->GetComponent<UIEventListener>()) return l;
    return object->AddComponent<UIEventListener>();
}

SKY_REGISTER_COMPONENT(UIEventListener, .FreedOnSceneChange());

}  // namespace sky
