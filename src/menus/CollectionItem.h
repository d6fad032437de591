// A slot of the collection screen. It sits under its cover (the parent, a picture that hides the
// item) beside the cover's "vr" child, the tap target. Stored value under saveName: 0 not found,
// 1 found in a map (the tap target invites a tap after 0.7 s), 2 revealed (shown at once). A slot
// not found yet shows the item's shadow instead of the cover.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class CollectionItem final : public Component {
    SKY_COMPONENT(CollectionItem)
public:
    static constexpr int kFound = 1, kRevealed = 2;
    static constexpr float kOfferDelay = 0.7f;  // s
    static constexpr Color kShadow{0.22f, 0.18f, 0.34f, 0.4f};  // a not-found item

    std::string saveName = "Collection_";

    void Fields(FieldVisitor& v) override;

    void OfferReveal();
    void Reveal();

    void Start() override;

private:
    Ref<GameObject> _cover;
    Ref<GameObject> _tapTarget;
    bool _offered = false;
};

}  // namespace sky
