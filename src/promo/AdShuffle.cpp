/*
 * Shortens and reorders id lists in place, using Random::Range to pick the index of each element
 * to drop or move.
 */
#include "promo/AdShuffle.h"

#include <algorithm>

#include "engine/core/Random.h"

namespace sky {

void AdShuffle::TrimTo(std::vector<int>& ids, int count) {
    const std::size_t keep = count > 0 ? static_cast<std::size_t>(count) : 0;
    while (ids.size() > keep) ids.erase(ids.begin() + Random::Range(0, static_cast<int>(ids.size())));
}

void AdShuffle::MoveToFront(std::vector<int>& ids, int times) {
    if (ids.empty()) return;
    times = std::min(times, kMaxRepeats);
    for (int i = 0; i < times; ++i) {
        const int at = Random::Range(0, static_cast<int>(ids.size()));
        // Rotates one element to the front and keeps the order of the others: with `at` 2, {5, 6,
        // 7} becomes {7, 5, 6}.
        std::rotate(ids.begin(), ids.begin() + at, ids.begin() + at + 1);
    }
}

}  // namespace sky
