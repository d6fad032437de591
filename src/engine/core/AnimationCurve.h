// A curve of (time, value) keys, evaluated with smooth (Hermite) segments from authored slopes.
// Used for custom tween easing and authored animation strengths.
#pragma once

#include <vector>

#include "engine/core/Fields.h"

namespace sky {

struct CurveKey {
    float time = 0, value = 0;
    float inTangent = 0, outTangent = 0;
    void Fields(FieldVisitor& v) {
        v.Field("time", time);
        v.Field("value", value);
        v.Field("inTangent", inTangent);
        v.Field("outTangent", outTangent);
    }
};

struct AnimationCurve {
    std::vector<CurveKey> keys;
    void Fields(FieldVisitor& v) { v.Field("keys", keys); }

    // Before the first key the first value holds, after the last the last; an empty curve is 0.
    float Evaluate(float t) const;
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
};

}  // namespace sky
