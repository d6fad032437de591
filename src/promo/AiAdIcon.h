// One icon slot of the top promotion panel: its picture when it arrives (four tries), then it
// shakes when asked and a tap opens the app's store page.
#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "promo/AdPicture.h"
#include "promo/AdUnitMessage.h"

namespace sky {

class AiAdIcon final : public Component {
    SKY_COMPONENT(AiAdIcon)
public:
    Ref<GameObject> _Empty;
    Ref<GameObject> _Loading;

    static constexpr float kIconSize = 82;                   // virtual pixels
    static constexpr const char* kShakeState = "Rotetion";  // of the slot's Animator

    void Fields(FieldVisitor& v) override;

    void LoadPicture(const AdUnitMessage& unit);
    // Shakes once, only when the picture has arrived.
    void Shake();
    void OnClick(GameObject* button);

    int failures() const { return _failures; }
    bool ready() const { return _unit && !_Loading; }
    int shakes() const { return _shakes; }

private:
    Routine LoadRoutine();

    std::optional<AdUnitMessage> _unit;
    AdPictureResult _picture;
    int _failures = 0;
    int _shakes = 0;
};

}  // namespace sky
