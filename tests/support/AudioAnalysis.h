#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>

// Measures of played voice for tests: its strongest frequency (a scan of single-frequency
// correlations refined to a tenth of a hertz, over at most the first 0.2 s) and its longest quiet run.
namespace platform::testing {

namespace detail {

inline double PowerAt(std::span<const float> samples, double hz) {
    const double step = 2 * std::numbers::pi * hz / 48000.0;
    double re = 0;
    double im = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        re += samples[i] * std::cos(step * static_cast<double>(i));
        im += samples[i] * std::sin(step * static_cast<double>(i));
    }
    return re * re + im * im;
}

inline double BestIn(std::span<const float> samples, double low, double high, double step) {
    double best = low;
    double bestPower = -1;
    for (double hz = low; hz <= high; hz += step) {
        if (const double power = PowerAt(samples, hz); power > bestPower) {
            bestPower = power;
            best = hz;
        }
    }
    return best;
}

}  // namespace detail

inline float DominantFrequency(std::span<const float> samples, float lowHz = 50, float highHz = 4000) {
    const auto window = samples.first(std::min<std::size_t>(samples.size(), 9600));
    double hz = detail::BestIn(window, lowHz, highHz, 10);
    hz = detail::BestIn(window, hz - 10, hz + 10, 1);
    return static_cast<float>(detail::BestIn(window, hz - 1, hz + 1, 0.1));
}

inline std::size_t LongestQuietRun(std::span<const float> samples, float threshold) {
    std::size_t longest = 0;
    std::size_t run = 0;
    for (float s : samples) {
        run = std::fabs(s) < threshold ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

}  // namespace platform::testing
