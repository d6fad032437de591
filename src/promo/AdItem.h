// One app icon of the promotion page: its caption at once, its picture when it arrives (four
// tries), and then a tap opens the app's store page.
#pragma once

#include "promo/AdItemMessage.h"
#include "promo/AdPictureWidget.h"

namespace sky {

class UILabel;

class AdItem final : public AdPictureWidget<AdItemMessage> {
    SKY_COMPONENT(AdItem)
public:
    Ref<UILabel> _IconName;

    static constexpr float kIconSize = 100;  // virtual pixels

    void Fields(FieldVisitor& v) override;

    void LoadPicture(const AdItemMessage& item);
};

}  // namespace sky
