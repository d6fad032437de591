// A colour as the promotion feeds send it ("BGColor"): integer channels 0..255.
#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace sky {

struct AdColor {
    int r = 0, g = 0, b = 0, a = 0;  // out-of-range channels are clamped when read

    void Fields(FieldVisitor& v);
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

}  // namespace sky
