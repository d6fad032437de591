// The welcome screen (scene "logo"): a greeting, then the title after 6.8 s, or at the first tap
// or key once the first half second is over.
#pragma once

#include "engine/core/Component.h"

namespace sky {

class Logo final : public Component {
    SKY_COMPONENT(Logo)
public:
    static constexpr float kStay = 6.8f;       // s before the title comes by itself
    static constexpr float kSkipAfter = 0.5f;  // s before a tap may skip

    void GoToTitle();
    void AllowSkip() { _skipAllowed = true; }
    bool skipAllowed() const { return _skipAllowed; }

    void Start() override;
    void OnOverlay() override;

private:
    bool _skipAllowed = false;
};

}  // namespace sky
