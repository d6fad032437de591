/*
 * Gives the shared page button its contact pages, guard time and wide-screen position, and adds
 * the object that takes the click.
 */
#include "promo/ContactUs.h"

#include "engine/core/GameObject.h"

namespace sky {

ContactUs::ContactUs() : BilingualPageButton({"contactus_cn", "contactus_en", 0.5f, Vec3(-125, -49, 0)}) {}

void ContactUs::Fields(FieldVisitor& v) {
    BilingualPageButton::Fields(v);
    v.Field("_Button", _Button);
}

SKY_REGISTER_COMPONENT(ContactUs);

}  // namespace sky
