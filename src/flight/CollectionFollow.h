// A collectible in a map. When the plane touches it, it is hung on the rope behind the plane and
// recorded as found in the save file (0 or absent: not found, 1: found, 2: revealed on the
// collection screen; finding never lowers a value). Let go, it pops, fades and removes itself.
//
// While towed the item hangs on its rope: it keeps at most the rope's length from its rope end
// (`dragPoint`, fastened to the plane or to the item before it) and sags a little, which gives
// the chain its swing without a physics rope.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {

class Animator;
class Collider2D;
class LineRenderer;

class CollectionFollow final : public Component {
    SKY_COMPONENT(CollectionFollow)
public:
    Ref<GameObject> dragPoint;         // the item's rope end
    Ref<GameObject> tailPoint;         // where the next item's rope is fastened
    Ref<GameObject> myCollection;      // the picture; kept upright
    Ref<GameObject> collectionSprite;  // faded out when let go
    Ref<Animator> collectionPop;       // disabled until let go; enabling it plays the pop
    std::vector<Ref<GameObject>> chains;  // rope points
    float width = 0.1f;                // rope width multiplier
    int order = 199;                   // rope sorting order
    Ref<GameObject> vr;                // visibility probe
    std::string saveName = "Collection_";

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

    void ShowRope();
    void Release();

    bool collected() const { return _collected; }
    bool towing() const { return _towing; }
    float ropeAlpha() const { return _ropeAlpha; }

    static constexpr float kSag = 1.5f;  // world units per second the towed item sinks

private:
    void OnTrigger(GameObject* self, Collider2D* other);
    void Hang(float dt);
    void ApplyRopeAlpha();

    bool _towing = false;
    bool _collected = false;
    bool _released = false;
    float _ropeAlpha = 0;
    float _ropeLength = 1;
    Ref<LineRenderer> _rope;
};

}  // namespace sky
