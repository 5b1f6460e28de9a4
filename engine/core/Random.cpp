/*
 * Draws uniform numbers from the one seeded engine, so each draw depends on the seed and the draws
 * before it.
 */
#include "engine/core/Random.h"

namespace engine {

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // The distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(_engine);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) {
        return minInclusive;
    }
    std::uniform_real_distribution<float> dist(minInclusive, maxInclusive);
    return dist(_engine);
}

}  // namespace engine
