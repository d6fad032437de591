// One runway segment: the strip and its decorations. Over an island the decorations hide, so
// only the bare strip shows.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {

class PlaneRunwayItem final : public Component {
    SKY_COMPONENT(PlaneRunwayItem)
public:
    Ref<GameObject> runway;
    Ref<GameObject> enclosure;
    Ref<GameObject> stand;
    Ref<GameObject> baffle;

    void Fields(FieldVisitor& v) override;

    // The strip springs up from below.
    void PopUp();

    void OnTriggerStay2D(Collider2D* other) override;
    void OnTriggerExit2D(Collider2D* other) override;

    bool overIsle() const { return _overIsle; }

    static constexpr const char* kIsleCollider = "IsleCollider";

private:
    void ShowDecorations(bool show);
    bool _overIsle = false;
};

}  // namespace sky
