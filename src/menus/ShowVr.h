// Keeps a group of objects active only while its probe `vr` is on screen, and switches on
// showObjects the first time it is seen.
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace sky {

class ShowVr final : public Component {
    SKY_COMPONENT(ShowVr)
public:
    std::vector<Ref<GameObject>> showObjects;
    Ref<GameObject> vr;  // a child with a renderer

    void Fields(FieldVisitor& v) override;

    void OnShown();
    void OnHidden();
    bool shown() const { return _shown; }

    void Start() override;

private:
    bool _shown = false;
    bool _bound = false;
};

}  // namespace sky
