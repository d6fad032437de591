/*
 * Turns the seconds played into a position in the animation, wrapped or clamped.
 */
#include "skeleton/TrackEntry.h"

#include <cmath>

namespace sky {

float TrackEntry::AnimationTime() const {
    float d = animation_->duration;
    // With duration 2, time 5 gives 1 here and 2 below; fmod by zero would give NaN.
    if (loop && d > 0) return std::fmod(time_, d);
    return std::min(time_, std::max(d, 0.0f));
}

}  // namespace sky
