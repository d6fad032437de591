// The poster carousel of the promotion page: every 5 s (or on a drag) all posters slide one
// place; the poster pushed off one end comes back at the other, so it runs endlessly.
#pragma once

#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace sky {

class PosterMove final : public Component {
    SKY_COMPONENT(PosterMove)
public:
    AnimationCurve _AniCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    std::vector<Ref<GameObject>> _PosterLists;  // filled by AdView
    int MoveDis = 532;     // virtual pixels of one slide
    float MoveTime = 1;    // s
    bool isMove = false;   // a slide runs

    void Fields(FieldVisitor& v) override;

    // dir -1 moves the posters right, +1 left.
    void Slide(int dir);
    // Moves the poster at the leaving end to the other end.
    void WrapEnd(int dir);

    void Update() override;

private:
    Routine SlideRoutine(int dir);

    std::vector<Vec3> _targets;
    float _autoInterval = 5;  // s
    float _timer = 0;         // s since the last slide request
};

}  // namespace sky
