// The brand splash, the build's first scene: five jingles, the brand logo drops away, then the
// welcome screen "logo".
#pragma once

#include "engine/core/Component.h"

namespace sky {

class SplashScreen final : public Component {
    SKY_COMPONENT(SplashScreen)
public:
    Ref<GameObject> _Quorvane;  // the brand logo that slides down at the end

    void Fields(FieldVisitor& v) override;
    void Start() override;

private:
    Routine PlaySplash();
};

}  // namespace sky
