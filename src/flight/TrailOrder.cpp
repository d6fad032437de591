/*
 * Sets the order once at start and does nothing without a trail renderer.
 */
#include "flight/TrailOrder.h"

#include "engine/core/GameObject.h"
#include "engine/render/TrailRenderer.h"

namespace sky {

void TrailOrder::Start() {
    if (auto* tr = GetComponent<TrailRenderer>()) tr->sortingOrder = kSortingOrder;
}

SKY_REGISTER_COMPONENT(TrailOrder);

}  // namespace sky
