/*
 * Presents the members of a top-panel app record to a field visitor, each under its key in the
 * feed.
 */
#include "promo/AdUnitMessage.h"

namespace sky {

// The quoted names have to match the feed's keys, so renaming a member must leave its string
// alone.
void AdUnitMessage::Fields(FieldVisitor& v) {
    v.Field("AppID", AppID);
    v.Field("SortID", SortID);
    v.Field("ChineseName", ChineseName);
    v.Field("EnglishName", EnglishName);
    v.Field("AppleAdd", AppleAdd);
    v.Field("GoogleAdd", GoogleAdd);
    v.Field("AmazonAdd", AmazonAdd);
    v.Field("HuaWeiAdd", HuaWeiAdd);
    v.Field("iconName", iconName);
    // AiAdFeed reads one of these eight lists, by store and by fixed or smart mode.
    v.Field("AppleSmartAdList", AppleSmartAdList);
    v.Field("AppleFixedAdList", AppleFixedAdList);
    v.Field("GoogleSmartAdList", GoogleSmartAdList);
    v.Field("GoogleFixedAdList", GoogleFixedAdList);
    v.Field("AmazonSmartAdList", AmazonSmartAdList);
    v.Field("AmazonFixedAdList", AmazonFixedAdList);
    v.Field("HuaWeiSmartAdList", HuaWeiSmartAdList);
    v.Field("HuaWeiFixedAdList", HuaWeiFixedAdList);
}

}  // namespace sky
