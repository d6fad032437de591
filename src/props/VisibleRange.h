// A marker that keeps a group of scenery asleep while it is off screen: the group (`_Target`, or
// the marker's parent) is active only while the marker's renderer is in a camera's view. Markers
// move out of their group, so switching a group off never switches its marker off: under the
// world strip (LoopScene) they lie in, so they jump ahead with it, else under one "Visible Root".
// The marker's name shows its state in the debug view: "( 0 0 )   name" in view, "( -  - )   name"
// out of view.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {

class VisibleRange final : public Component {
    SKY_COMPONENT(VisibleRange)
public:
    Ref<GameObject> _Target;
    static Ref<GameObject> VisibleRoot;  // "Visible Root", made on first need in the current scene
    std::string _baseName;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

private:
    GameObject* Keeper();
    bool MarkerVisible() const;
    void Rename();
    bool _ready = false;
};

}  // namespace sky
