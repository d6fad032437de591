// Marks a scene whose device navigation buttons should stay hidden; it has no behaviour here.
#pragma once

#include "engine/core/Component.h"

namespace sky {

class HideAndroidButtons final : public Component {
    SKY_COMPONENT(HideAndroidButtons)
};

}  // namespace sky
