// The white full-screen fade: a persistent overlay that covers (FadeIn) or reveals (FadeOut) the
// screen at 3 alpha units per game second, so a whole fade takes a third of a second and stands
// still while the time scale is 0. It is never destroyed; after a reveal it stays, clear.
#pragma once

#include "engine/core/Component.h"

namespace sky {

class FadeScene final : public Component {
    SKY_COMPONENT(FadeScene)
public:
    // The current world's fade, made on first use.
    static FadeScene* Instance();
    static void FadeIn();   // clear -> opaque white
    static void FadeOut();  // opaque white -> clear

    Color color{1, 1, 1, 0};
    float direction = -1;

    void OnOverlay() override;
    static constexpr float kSpeed = 3;  // alpha per game second

private:
    void Begin(float startAlpha, float dir);
};

}  // namespace sky
