// A flying saucer that beams up the letters of a sign, one by one, when the plane touches the
// sign, and puts them back the next time.
#pragma once

#include <vector>

#include "props/PropReaction.h"

namespace sky {

class FlyingSaucer final : public PropReaction {
    SKY_COMPONENT(FlyingSaucer)
public:
    static constexpr float kLetterInterval = 0.6f;  // s between two letters

    Ref<GameObject> saucer;                // moved in the prop's local space
    Ref<GameObject> lightFx;               // the beam under the saucer
    std::vector<Ref<GameObject>> hollywood;  // the sign's letters, in the order they are taken

    void Fields(FieldVisitor& v) override;
    bool lettersTaken() const { return _lettersTaken; }
    const std::vector<Vec3>& letterHomes() const { return _letterHomes; }

protected:
    void Begin() override;
    void React(Collider2D*) override;

private:
    Routine Abduct() { return Fly(false); }
    Routine GiveBack() { return Fly(true); }
    // Both routines share their steps; giving back differs in the beam's turn and the letters'
    // destination.
    Routine Fly(bool giveBack);

    std::vector<Vec3> _letterHomes;
    bool _lettersTaken = false;
};

}  // namespace sky
