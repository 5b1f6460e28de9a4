#pragma once

#include <cstdint>
#include <functional>

namespace mp::client {

struct BackoffSettings {
    int64_t firstDelayMs = 500;
    int64_t longestDelayMs = 30000;
    // The share of each pause left to chance: a pause lies between (1 - jitter) and 1 times its full
    // length, so that clients turned away together do not all come back together.
    double jitter = 0.5;
};

// Growing pauses between tries of something the server refused or did not answer: each full pause
// doubles the one before, up to the longest. Clock-free: the caller adds the pause to its own time.
class RetryBackoff {
public:
    using Chance = std::function<double()>;  // uniform in [0, 1)

    // An empty chance: a generator of the policy's own, seeded from the system.
    explicit RetryBackoff(BackoffSettings settings, Chance chance = {});

    // The pause before the next try, after one more failure.
    int64_t NextDelayMs();
    // After a success: the next pause is the first again.
    void Reset() { _failures = 0; }
    int Failures() const { return _failures; }

private:
    BackoffSettings _settings;
    Chance _chance;
    int _failures = 0;
};

}  // namespace mp::client
