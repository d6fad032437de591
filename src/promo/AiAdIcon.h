// One icon slot of the top promotion panel: its picture when it arrives (four tries), then it
// shakes when asked and a tap opens the app's store page.
#pragma once

#include "promo/AdPictureWidget.h"
#include "promo/AdUnitMessage.h"

namespace sky {

class AiAdIcon final : public AdPictureWidget<AdUnitMessage> {
    SKY_COMPONENT(AiAdIcon)
public:
    static constexpr float kIconSize = 82;                   // virtual pixels
    static constexpr const char* kShakeState = "Rotetion";  // of the slot's Animator

    void LoadPicture(const AdUnitMessage& unit);
    // Shakes once, only when the picture has arrived.
    void Shake();

    int shakes() const { return _shakes; }

private:
    int _shakes = 0;
};

}  // namespace sky
