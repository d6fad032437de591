/*
 * Draws all numbers from one shared engine, randomly seeded on first use, so calling Seed makes
 * the later sequence repeatable.
 */
#include "engine/core/Random.h"

#include <random>

namespace sky::Random {
namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}
}  // namespace

void Seed(std::uint64_t seed) { Engine().seed(seed); }

float Range(float min, float max) {
    if (max < min) std::swap(min, max);
    // The distribution excludes its upper bound, so one float above max lets max itself come out.
    return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.0f))(Engine());
}

int Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Engine());
}

float Value() { return Range(0.0f, 1.0f); }

}  // namespace sky::Random
