// Asks the platform's in-app review sheet on the 2nd, 5th and 10th visit of its place in each
// round of 20 visits, on the Google channels only. Counters live in MgrData for this run.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace sky {

enum class RatePlace : std::int32_t { Title = 0, SelectLevel = 1 };

template <>
struct EnumNames<RatePlace> {
    static constexpr const char* const names[] = {"Title", "SelectLevel"};
    static constexpr int count = 2;
};

class RateInApp final : public Component {
    SKY_COMPONENT(RateInApp)
public:
    RatePlace type = RatePlace::Title;

    void Fields(FieldVisitor& v) override;
    void Start() override;

    Routine RequestReview();

    // Whether a review is asked on this visit (1-based count within the round).
    static bool AsksOn(int count) { return count == 2 || count == 5 || count == 10; }
};

}  // namespace sky
