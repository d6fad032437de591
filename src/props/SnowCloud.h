// A snow cloud: every pass gives the plane a snow trail for ten seconds (a new pass starts the
// ten seconds again), and the cloud shakes out snow with a gust of wind.
#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "props/PropReaction.h"

namespace sky {

class SkeletonAnimation;

class SnowCloud final : public PropReaction {
    SKY_COMPONENT(SnowCloud)
public:
    Ref<SkeletonAnimation> _SA;
    TemplateRef snowTrail;
    int _shownCount = 0;

    SnowCloud();
    void Fields(FieldVisitor& v) override;
    void Appear() override;

protected:
    void React(Collider2D* plane) override;
};

}  // namespace sky
