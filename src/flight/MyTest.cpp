/*
 * Sets the drawing order once at start; an object without a trail renderer is left alone.
 */
#include "flight/MyTest.h"

#include "engine/core/GameObject.h"
#include "engine/render/TrailRenderer.h"

namespace sky {

void MyTest::Start() {
    if (auto* tr = GetComponent<TrailRenderer>()) tr->sortingOrder = kSortingOrder;
}

SKY_REGISTER_COMPONENT(MyTest);

}  // namespace sky
