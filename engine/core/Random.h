#pragma once

#include <cstdint>
#include <random>

namespace engine {

// One client's seeded source of chance.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : _engine(seed) {}

    void Reseed(std::uint64_t seed) { _engine.seed(seed); }
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    float Value() { return Range(0.0f, 1.0f); }  // uniform in [0, 1]

private:
    std::mt19937_64 _engine;
};

}  // namespace engine
