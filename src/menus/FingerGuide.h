// What the hint hands share: they stay hidden for their first second, and Dismiss fades every
// picture under the guide out and removes the guide when the fade ends.
#pragma once

#include "engine/core/Component.h"

namespace sky {

class FingerGuide : public Component {
public:
    static constexpr float kShowAfter = 1;   // s from creation to ShowGuide
    static constexpr float kFadeOut = 0.3f;  // s of Dismiss's fade

    void Dismiss();
};

}  // namespace sky
