/*
 * Computes the pause before each retry from a count of failures, which every NextDelayMs raises
 * and Reset clears, then shortens it by a random share.
 */
#include "multiplayer/client/RetryBackoff.h"

#include <algorithm>
#include <memory>
#include <random>

namespace mp::client {

namespace {

RetryBackoff::Chance OwnChance() {
    auto generator = std::make_shared<std::mt19937_64>(std::random_device{}());
    // Copies of the returned function share one generator, so a copied policy continues the
    // sequence instead of repeating it.
    return [generator] { return std::uniform_real_distribution<double>(0.0, 1.0)(*generator); };
}

}  // namespace

RetryBackoff::RetryBackoff(BackoffSettings settings, Chance chance)
    : _settings(settings), _chance(chance ? std::move(chance) : OwnChance()) {}

int64_t RetryBackoff::NextDelayMs() {
    // The cap keeps the shift count below the width of int64_t however many failures pile up.
    const int doublings = std::min(_failures, 30);
    ++_failures;
    const int64_t longest = std::max<int64_t>(_settings.longestDelayMs, 1);
    const int64_t full = std::min(std::max<int64_t>(_settings.firstDelayMs, 1) << doublings, longest);
    const double jitter = std::clamp(_settings.jitter, 0.0, 1.0);
    const double chance = std::clamp(_chance(), 0.0, 1.0);
    // With the default settings the first full pause is 500, so a chance of 0 gives 250 and 0.5
    // gives 375.
    const auto pause = static_cast<int64_t>(static_cast<double>(full) * (1.0 - jitter * (1.0 - chance)));
    return std::max<int64_t>(pause, 1);
}

}  // namespace mp::client
