// One trail renderer of a plane trail and the state of its fade: every alpha key of the
// renderer's gradient loses a fixed amount per frame until it reaches 0. The colour keys stay.
#pragma once

#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Gradient.h"
#include "engine/core/Object.h"

namespace sky {

class TrailRenderer;

struct MyTrailRenderer {
    Ref<TrailRenderer> _TR;
    Gradient g;                          // the renderer's gradient while fading
    std::vector<GradientAlphaKey> gak;   // its alpha keys
    std::vector<float> colorA;           // current alpha of each key
    std::vector<float> speedA;           // alpha lost per frame by each key

    void Fields(FieldVisitor& v);

    // Trails draw above most of the scene.
    static constexpr int kSortingOrder = 115;

    void SetOrder();
    // Takes the alpha keys as they are now and works out each key's step so the fade lasts `time`
    // seconds at the rate of the frame it begins in (frameTime: that frame's duration).
    void BeginFade(float time, float frameTime);
    // One frame of fading.
    void FadeStep();
};

}  // namespace sky
