// The little dinosaur riding the plane. It idles with sleepy animations while the plane stands or
// cruises, looks back when the plane speeds up, and reacts to props and turn-arounds. A joyful or
// surprised reaction makes it busy for 1.3 s, during which every other request is ignored.
// Props reach it only through Instance(world).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace sky {

class SkeletonAnimation;

class DinosaurPilot final : public Component {
    SKY_COMPONENT(DinosaurPilot)
public:
    enum class PilotMode : int { Idle = 0, Drive = 1 };

    // The world's most recently started pilot; null once it is destroyed.
    static DinosaurPilot* Instance(World& world);

    Ref<SkeletonAnimation> _SA;

    void Fields(FieldVisitor& v) override;
    void Start() override;

    // Called by the plane: stopped or cruising.
    void StartIdle();
    // Called by the plane when it flies fast (lookBack true) and by booster rings.
    void StartDrive(bool lookBack);
    // Reactions used by props.
    void ReactJoyful();
    void ReactSurprised();
    // Called by the plane at the end of a turn-around; does not make the pilot busy.
    void ReactToTurn();
    // The pilot climbs out of the landed plane; start it on the plane's component.
    // `side` is the plane's heading sign and is not needed for the hop.
    Routine JumpOut(float side);

    // Invoked by name.
    void DinosaurIdleOther();
    void KeepDinosaurAction();

    PilotMode mode() const { return _mode; }
    bool busy() const { return _busy; }

    // Reaction sounds, handed to MgrTool::DelayCall.
    static void PlayHappySound();
    static void PlaySurprisedSound();
    static void PlayTurnHappySound();
    static void PlayJumpHappySound();

private:
    PilotMode _mode = PilotMode::Idle;
    bool _busy = false;
};

}  // namespace sky
