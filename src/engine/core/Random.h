// Uniform random numbers for game logic, from one seedable generator (tests seed it).
#pragma once

#include <cstdint>

namespace sky::Random {

void Seed(std::uint64_t seed);
// [min, max] for floats.
float Range(float min, float max);
// [min, max) for integers; min when the range is empty.
int Range(int min, int max);
float Value();  // [0, 1]

}  // namespace sky::Random
