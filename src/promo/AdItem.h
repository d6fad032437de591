// One app icon of the promotion page: its caption at once, its picture when it arrives (four
// tries), and then a tap opens the app's store page.
#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "promo/AdItemMessage.h"
#include "promo/AdPicture.h"

namespace sky {

class UILabel;
class UITexture;

class AdItem final : public Component {
    SKY_COMPONENT(AdItem)
public:
    Ref<GameObject> _Empty;    // placeholder shown until the picture arrives
    Ref<GameObject> _Loading;  // spinner, gone once the picture is in
    Ref<UILabel> _IconName;

    static constexpr float kIconSize = 100;  // virtual pixels

    void Fields(FieldVisitor& v) override;

    void LoadPicture(const AdItemMessage& item);
    void OnClick(GameObject* button);

    int failures() const { return _failures; }
    bool ready() const { return _item && !_Loading; }

private:
    Routine LoadRoutine();

    std::optional<AdItemMessage> _item;
    AdPictureResult _picture;
    int _failures = 0;
};

}  // namespace sky
