// The chain of picked-up items behind the plane: plane -> newest -> older -> oldest, at most
// three; a fourth pick-up drops the oldest. At the landing they are let go oldest first.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace sky {

class CollectionFollow;

class PlanePOPManage final : public Component {
    SKY_COMPONENT(PlanePOPManage)
public:
    Ref<GameObject> ropeFixedPoint;  // where the rope is fastened on the plane

    void Fields(FieldVisitor& v) override;

    // Started by the item when it is picked up.
    Routine Attach(CollectionFollow* item);
    // Started by the landing; the slots keep their items.
    Routine ReleaseAll();

    CollectionFollow* first() const { return _first.Get(); }
    CollectionFollow* second() const { return _second.Get(); }
    CollectionFollow* third() const { return _third.Get(); }

    static constexpr float kStepTime = 0.4f;     // each half of the hang-up animation
    static constexpr float kReleaseGap = 0.5f;   // between items let go at the landing

private:
    // `point` becomes a child of `holder`, at its origin, unrotated.
    static void Link(GameObject* point, GameObject* holder);

    Ref<CollectionFollow> _first, _second, _third;  // newest first
};

}  // namespace sky
