/*
 * Binds the feed's keys to the members that hold them, so one visitor pass can fill a promotable
 * app.
 */
#include "promo/AdItemMessage.h"

namespace sky {

// The quoted strings are the contract with the feed: a member can be renamed freely, but a changed
// string no longer matches the key that the feed sends.
void AdItemMessage::Fields(FieldVisitor& v) {
    v.Field("AppID", AppID);
    v.Field("SortID", SortID);
    v.Field("RandomAd", RandomAd);
    v.Field("RandomAdPoster", RandomAdPoster);
    v.Field("IconChineseName", IconChineseName);
    v.Field("IconEnglishName", IconEnglishName);
    v.Field("AppleAdd", AppleAdd);
    v.Field("GoogleAdd", GoogleAdd);
    v.Field("AmazonAdd", AmazonAdd);
    v.Field("HuaWeiAdd", HuaWeiAdd);
    v.Field("OthersAdd", OthersAdd);
    v.Field("TitleButtonTexNameEn", TitleButtonTexNameEn);
    v.Field("TitleButtonTexNameCn", TitleButtonTexNameCn);
    v.Field("BigAdTexName", BigAdTexName);
    v.Field("IconAdTexName", IconAdTexName);
    v.Field("BigAdTexHeightEn", BigAdTexHeightEn);
    v.Field("BigAdTexHeightCn", BigAdTexHeightCn);
    v.Field("IconAdTexHeightEn", IconAdTexHeightEn);
    v.Field("IconAdTexHeightCn", IconAdTexHeightCn);
}

}  // namespace sky
