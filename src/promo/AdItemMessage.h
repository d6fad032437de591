// One promotable app of the page feed ("AdConfig.json", "ADItemMessages"). Field names are the
// feed's keys. Everything here comes from the network: links are opened only through the
// platform's link check, picture names only become escaped URL path segments.
#pragma once

#include <string>

#include "engine/core/Fields.h"

namespace sky {

struct AdItemMessage {
    int AppID = 0;
    int SortID = 0;               // not used
    bool RandomAd = false;        // may appear as an icon in random selection
    bool RandomAdPoster = false;  // may appear as a poster (and on the button) in random selection
    std::string IconChineseName, IconEnglishName;  // caption under the icon
    // Store links; for the Apple store the numeric id follows the first "id" (AdStoreLink).
    std::string AppleAdd, GoogleAdd, AmazonAdd, HuaWeiAdd;
    std::string OthersAdd;  // not used
    std::string TitleButtonTexNameEn, TitleButtonTexNameCn;  // promotion button picture (.png)
    std::string BigAdTexName;   // poster picture (.jpg)
    std::string IconAdTexName;  // icon picture (.png)
    int BigAdTexHeightEn = 0, BigAdTexHeightCn = 0, IconAdTexHeightEn = 0, IconAdTexHeightCn = 0;  // not used

    void Fields(FieldVisitor& v);
};

}  // namespace sky
