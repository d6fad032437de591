/*
 * Loops animation "1" when the cloud appears and switches to looping "2" when the plane passes,
 * giving the plane a trail; a sound follows the skeleton's own events.
 */
#include "props/SnowCloud.h"

#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "flight/PlayerPlane.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {

// The trigger stays on so that each pass within one appearance counts.
SnowCloud::SnowCloud() { pattern_.disarmOnEnter = false; }

void SnowCloud::Fields(FieldVisitor& v) {
    PropReaction::Fields(v);
    v.Field("_SA", _SA);
    v.Field("snowTrail", snowTrail);
}

void SnowCloud::Appear() {
    // Entered only on the first appearance that has a skeleton, so the delayed event hook is set
    // up once.
    if (_shownCount == 0 && _SA) {
        _SA->gameObject()->SetActive(true);
        Delay(0.1f, [this] {
            HookEvents(_SA.Get(), [](const SkeletonEvent& e) {
                if (e.name == "xue") OneShot("snow_wind");
            });
        });
        ++_shownCount;
    }
    PropReaction::Appear();
    Set(_SA.Get(), "1", true);
}

void SnowCloud::React(Collider2D* plane) {
    PilotJoyful();
    if (auto* p = plane->gameObject()->GetComponentInParent<PlayerPlane>()) p->ApplyOtherTrail(snowTrail);
    // A second pass while "2" is looping leaves it running instead of starting it over.
    if (_SA && _SA->AnimationName() != "2") Set(_SA.Get(), "2", true);
}

SKY_REGISTER_COMPONENT(SnowCloud);

}  // namespace sky
