// The random picks of the promotion feeds, on the game's seedable generator.
#pragma once

#include <vector>

namespace sky {

class AdShuffle {
public:
    // Removes elements at uniformly random positions until at most `count` are left (none for
    // a count of 0 or less).
    static void TrimTo(std::vector<int>& ids, int count);
    // `times` times: the element at a uniformly random position moves to the front. Repeats
    // past kMaxRepeats change nothing one could see, and a feed asking for two billion must
    // not freeze the game, so they are capped there.
    static void MoveToFront(std::vector<int>& ids, int times);
    static constexpr int kMaxRepeats = 4096;
};

}  // namespace sky
