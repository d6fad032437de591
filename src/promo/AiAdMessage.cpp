/*
 * Turns the text of the top-panel feed into a typed record: Read gives the JSON record reader the
 * text, the ad server's read limits and a label for its messages, while Fields ties each key to
 * the member of the same name.
 */
#include "promo/AiAdMessage.h"

#include "engine/content/JsonRecordReader.h"
#include "promo/AdServer.h"

namespace sky {

void AiAdMessage::Fields(FieldVisitor& v) {
    v.Field("Type", Type);
    v.Field("BGColor", BGColor);
    v.Field("MaxNum", MaxNum);
    v.Field("_GeneralMode", _GeneralMode);
    v.Field("_GeneralAdType", _GeneralAdType);
    v.Field("_GeneralFixedAdList", _GeneralFixedAdList);
    v.Field("_GeneralSmartAdList", _GeneralSmartAdList);
    v.Field("ADUnitMessages", ADUnitMessages);
}

std::optional<AiAdMessage> AiAdMessage::Read(std::string_view text, std::string* error) {
    return JsonRecordReader::Parse<AiAdMessage>(text, error, AdServer::kFeedReadLimits, "promo: AdTopConfig.json");
}

}  // namespace sky
