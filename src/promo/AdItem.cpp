/*
 * Fills one icon of the promotion page: the caption is set at once, then the base widget's
 * StartLoading fetches the picture, so a failed download still leaves the caption standing.
 */
#include "promo/AdItem.h"

#include "engine/platform/Platform.h"
#include "promo/AdFeed.h"
#include "ui/UILabel.h"

namespace sky {

void AdItem::Fields(FieldVisitor& v) {
    AdPictureWidget::Fields(v);
    v.Field("_IconName", _IconName);
}

void AdItem::LoadPicture(const AdItemMessage& item) {
    if (_IconName) {
        const bool chinese = Platform::UsesChinese();
        _IconName->SetText(chinese ? item.IconChineseName : item.IconEnglishName);
    }
    StartLoading(item, AdFeed::IconPictureUrl(item), "icon of app", {{kIconSize, kIconSize}, true});
}

SKY_REGISTER_COMPONENT(AdItem);

}  // namespace sky
