// A colour ramp over 0..1: colour keys and alpha keys, blended linearly between neighbours.
// Trails use it over a point's life; anything with a colour that changes along a span can.
#pragma once

#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace sky {

struct GradientColorKey {
    Color color = Color::White();  // alpha is ignored: alpha keys carry it
    float time = 0;                // 0..1
    void Fields(FieldVisitor& v) {
        v.Field("color", color);
        v.Field("time", time, {0, 1});
    }
};

struct GradientAlphaKey {
    float alpha = 1;  // 0..1
    float time = 0;   // 0..1
    void Fields(FieldVisitor& v) {
        v.Field("alpha", alpha, {0, 1});
        v.Field("time", time, {0, 1});
    }
};

struct Gradient {
    // Keys need not be sorted. No colour keys reads as white, no alpha keys as opaque.
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    void Fields(FieldVisitor& v) {
        v.Field("colorKeys", colorKeys);
        v.Field("alphaKeys", alphaKeys);
    }

    // t is clamped to 0..1; before the first key its value holds, after the last the last's.
    Color Evaluate(float t) const;

    // From a to b, alpha included.
    static Gradient Between(const Color& a, const Color& b);
};

}  // namespace sky
