/*
 * Ties the four colour channels to their field names and ranges.
 */
#include "promo/AdColor.h"

namespace sky {

void AdColor::Fields(FieldVisitor& v) {
    v.Field("r", r, {0, 255});
    v.Field("g", g, {0, 255});
    v.Field("b", b, {0, 255});
    v.Field("a", a, {0, 255});
}

}  // namespace sky
