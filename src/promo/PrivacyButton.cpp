/*
 * Configures the shared two-language page button for the privacy pages and adds its own object
 * references to the visited fields.
 */
#include "promo/PrivacyButton.h"

#include "engine/core/GameObject.h"

namespace sky {

PrivacyButton::PrivacyButton() : BilingualPageButton({"privacy_chinese", "privacy_english", 0.2f, Vec3(-225, -49, 0)}) {}

void PrivacyButton::Fields(FieldVisitor& v) {
    // The base visits its own fields here; without this call they would be left out.
    BilingualPageButton::Fields(v);
    v.Field("_ChineseTr", _ChineseTr);
    v.Field("_Korean", _Korean);
    v.Field("_Japanese", _Japanese);
    v.Field("_French", _French);
    v.Field("_Russian", _Russian);
    v.Field("_Spanish", _Spanish);
    v.Field("_German", _German);
}

SKY_REGISTER_COMPONENT(PrivacyButton);

}  // namespace sky
