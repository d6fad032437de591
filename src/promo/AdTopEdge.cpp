/*
 * Moves an object to the top edge of its UI root: an active height of 576 gives a local y of 288.
 */
#include "promo/AdTopEdge.h"

#include "engine/core/GameObject.h"
#include "ui/UIRoot.h"

namespace sky {

void AdTopEdge::Snap(GameObject& object) {
    if (UIRoot* root = object.GetComponentInParent<UIRoot>()) {
        Vec3 p = object.localPosition();
        object.SetLocalPosition({p.x, root->activeHeight() / 2, p.z});
    }
}

}  // namespace sky
