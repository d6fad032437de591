// The root of a trail template: trail renderers and particle emitters behind the plane. Ending a
// trail does not cut it off: the emitters stop, the ribbons fade out over disapearTime, and the
// object removes itself half a second after that.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "flight/MyTrailRenderer.h"

namespace sky {

class ParticleSystem;

class PlaneTrail final : public Component {
    SKY_COMPONENT(PlaneTrail)
public:
    std::vector<MyTrailRenderer> myTrailRenderer;
    std::vector<Ref<ParticleSystem>> _PS;
    float disapearTime = 1;  // s
    bool _ending = false;

    void Fields(FieldVisitor& v) override;

    // Called by the plane. A second call fades from where the first left off.
    void EndTrail();

    void Start() override;
    void Update() override;
};

}  // namespace sky
