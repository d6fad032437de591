#include "flight/TrailOrder.h"

#include "engine/GameObject.h"
#include "engine/TrailRenderer.h"

namespace sky {

void TrailOrder::Start() {
    if (auto* tr = GetComponent<TrailRenderer>()) tr->sortingOrder = kSortingOrder;
}

SKY_REGISTER_COMPONENT(TrailOrder);

}  // namespace sky
