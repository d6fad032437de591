// One app of the top-panel feed ("AdTopConfig.json", "ADUnitMessages"). Field names are the
// feed's keys; everything here comes from the network.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace sky {

struct AdUnitMessage {
    int AppID = 0;
    int SortID = 0;                        // not used
    std::string ChineseName, EnglishName;  // not used
    std::string AppleAdd, GoogleAdd, AmazonAdd, HuaWeiAdd;  // store links, as in AdItemMessage
    std::string iconName;                  // panel icon picture (.png)
    // Per-app mode: the apps the panel shows when this entry is the running game.
    std::vector<int> AppleSmartAdList, AppleFixedAdList, GoogleSmartAdList, GoogleFixedAdList,
        AmazonSmartAdList, AmazonFixedAdList, HuaWeiSmartAdList, HuaWeiFixedAdList;

    void Fields(FieldVisitor& v);
};

}  // namespace sky
