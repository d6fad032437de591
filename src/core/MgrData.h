// In-memory counters of the rating prompts for this run; never stored.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace sky {

class MgrData final : public Component {
    SKY_COMPONENT(MgrData)
public:
    std::int32_t _InAppTitleRateOpenNum = 0;
    std::int32_t _InAppSelectLevelRateOpenNum = 0;
    void Fields(FieldVisitor& v) override {
        v.Field("_InAppTitleRateOpenNum", _InAppTitleRateOpenNum);
        v.Field("_InAppSelectLevelRateOpenNum", _InAppSelectLevelRateOpenNum);
    }
};

}  // namespace sky
