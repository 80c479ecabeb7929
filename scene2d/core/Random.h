#pragma once
// The one random source of the game and the engine. Deterministic for a given seed, so the
// same seed and input script replay the same game. Main thread only.
#include <cstdint>

namespace s2d {

void setRandomSeed(uint64_t seed);
uint64_t getRandomSeed();
// How many times setRandomSeed has run: sources of their own (particle systems) start over
// when it changes, so a game seeded again replays the same as the first.
uint64_t getRandomSeedGeneration();
// A non-negative 31-bit integer, 0 ... 2^31 - 1.
int32_t random31();
// random31() / 2^31, in [0, 1).
float randomFraction();
// value / 2^31 as a float, kept below 1 (the top values of the range would round up to 1).
float fractionOf(int32_t value);
// Uniform in [-1, 1), as engines' CCRANDOM_MINUS1_1.
float randomMinus1To1();

}  // namespace s2d
