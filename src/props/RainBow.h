// A rainbow that paints the plane's trail in its colours for ten seconds, once per appearance.
#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "props/PropReaction.h"

namespace sky {

class SkeletonAnimation;

class RainBow final : public PropReaction {
    SKY_COMPONENT(RainBow)
public:
    Ref<SkeletonAnimation> _SA;
    TemplateRef rainbowTR;  // the rainbow trail

    void Fields(FieldVisitor& v) override;
    void Appear() override;

protected:
    void React(Collider2D* plane) override;
};

}  // namespace sky
