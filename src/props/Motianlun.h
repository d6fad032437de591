// The Ferris wheel: it creaks as the plane flies in, hums while the plane is inside and winds
// down when it leaves.
#pragma once

#include "props/PropReaction.h"

namespace sky {

class Motianlun final : public PropReaction {
    SKY_COMPONENT(Motianlun)
public:
    static constexpr float kLoopDelay = 0.55f;  // s from "ferris_in" to the "ferris" loop

    Motianlun();
    // Invoked by name kLoopDelay after the plane came in.
    void AudioLoop();

protected:
    void React(Collider2D*) override;
    void PlaneLeft(Collider2D*) override;
};

}  // namespace sky
