/*
 * Derives every random value from one 64-bit state that each draw moves on. random31 keeps the top
 * 31 bits of a draw and the fraction functions scale them, so one call to any of these uses up one
 * draw. Seeding restarts the sequence and raises the generation.
 */
#include "scene2d/core/Random.h"

#include <cmath>

namespace s2d {
namespace {
uint64_t g_seed = 20261223u;
uint64_t g_state = 0;
bool g_seeded = false;
uint64_t g_generation = 0;

// splitmix64: small, fast and well distributed; the exact generator is part of replay files.
uint64_t next64() {
    // Without a setRandomSeed call, the first draw starts from the default seed.
    if (!g_seeded) {
        g_state = g_seed;
        g_seeded = true;
    }
    uint64_t z = (g_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void setRandomSeed(uint64_t seed) {
    g_seed = seed;
    g_state = seed;
    g_seeded = true;
    ++g_generation;
}

uint64_t getRandomSeedGeneration() {
    return g_generation;
}

uint64_t getRandomSeed() {
    return g_seed;
}

int32_t random31() {
    return static_cast<int32_t>(next64() >> 33);
}

float fractionOf(int32_t value) {
    const float f = static_cast<float>(static_cast<double>(value) / 2147483648.0);
    return f < 1.0f ? f : std::nextafter(1.0f, 0.0f);
}

float randomFraction() {
    return fractionOf(random31());
}

float randomMinus1To1() {
    return randomFraction() * 2.0f - 1.0f;
}

}  // namespace s2d
