/*
 * Reads the page feed and answers which icons it offers for a build's channel. Read parses the
 * text under the limits of AdServer, with Fields naming the keys. The two lookups both map the
 * channel to a store first, so channels that share a store get the same answer.
 */
#include "promo/AdMessage.h"

#include "engine/content/JsonRecordReader.h"
#include "promo/AdServer.h"
#include "promo/AdStoreLink.h"

namespace sky {

void AdMessage::Fields(FieldVisitor& v) {
    v.Field("Type", Type);
    v.Field("BGColor", BGColor);
    v.Field("PosterNum", PosterNum);
    v.Field("AppMaxNum", AppMaxNum);
    v.Field("GoogleMaxNum", GoogleMaxNum);
    v.Field("AmazonMaxNum", AmazonMaxNum);
    v.Field("HuaWeiMaxNum", HuaWeiMaxNum);
    v.Field("OthersMaxNum", OthersMaxNum);
    v.Field("PosterList", PosterList);
    v.Field("GoogleList", GoogleList);
    v.Field("AppleList", AppleList);
    v.Field("AmazonList", AmazonList);
    v.Field("HuaWeiList", HuaWeiList);
    v.Field("OthersList", OthersList);
    v.Field("ADItemMessages", ADItemMessages);
}

std::optional<AdMessage> AdMessage::Read(std::string_view text, std::string* error) {
    return JsonRecordReader::Parse<AdMessage>(text, error, AdServer::kFeedReadLimits, "promo: AdConfig.json");
}

// Returns a reference into this message, so the caller must not keep it longer than the message
// lives.
const std::vector<int>& AdMessage::FixedIconList(StoreChannel channel) const {
    // Static because a reference to it is returned; a plain local would be gone by the time the
    // caller reads it.
    static const std::vector<int> kNone;
    switch (AdStoreLink::StoreOf(channel)) {
        case AdStore::Google: return GoogleList;
        case AdStore::Amazon: return AmazonList;
        case AdStore::HuaWei: return HuaWeiList;
        case AdStore::Apple: return AppleList;
        case AdStore::None: break;
    }
    return kNone;
}

// The number comes straight from the feed, so it may be negative or exceed the apps listed.
int AdMessage::RandomIconMax(StoreChannel channel) const {
    switch (AdStoreLink::StoreOf(channel)) {
        case AdStore::Google: return GoogleMaxNum;
        case AdStore::Amazon: return AmazonMaxNum;
        case AdStore::HuaWei: return HuaWeiMaxNum;
        case AdStore::Apple: return AppMaxNum;
        case AdStore::None: break;
    }
    return 0;
}

}  // namespace sky
