/*
 * Keeps a token bucket and a refusal deadline for each address in one unlocked table. Admit and
 * OnKicked both start an unknown address with a full bucket. Admit tests the deadline before the
 * bucket, so a refused attempt spends no token, and Prune erases records that no longer differ in
 * effect from a new one.
 */
#include "multiplayer/server/AddressGate.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace mp::server {

AddressGate::Decision AddressGate::Admit(uint32_t address, int64_t nowMs) {
    auto [it, added] = _addresses.try_emplace(address);
    Record& record = it->second;
    if (added) {
        record.tokens = _limits.newConnectionBurst;
        record.refilledAtMs = nowMs;
    }
    if (nowMs < record.refusedUntilMs) {
        return {Verdict::Refused, record.refusedUntilMs - nowMs};
    }
    Refill(record, nowMs);
    if (record.tokens < 1.0) {
        // Rounded up to whole milliseconds: at 2 connections a second and 0.5 tokens, the missing
        // 0.5 / 0.002 gives 250 ms. A zero rate reports 0 instead of dividing by it.
        const double perMs = _limits.newConnectionsPerSecondPerAddress / 1000.0;
        return {Verdict::TooFast,
                perMs > 0 ? static_cast<int64_t>(std::ceil((1.0 - record.tokens) / perMs)) : 0};
    }
    record.tokens -= 1.0;
    return {};
}

void AddressGate::OnKicked(uint32_t address, int64_t nowMs) {
    if (_limits.kickRefusalMs <= 0) {
        return;
    }
    auto [it, added] = _addresses.try_emplace(address);
    Record& record = it->second;
    if (added) {
        record.tokens = _limits.newConnectionBurst;
        record.refilledAtMs = nowMs;
    }
    if (record.kicks > 0 && nowMs - record.lastKickMs > _limits.kickMemoryMs) {
        record.kicks = 0;
    }
    // The count before this kick sets the shift: a base of 1000 ms with two remembered kicks gives
    // 4000 ms, unless the maximum is lower. Stopping at 20 keeps a high count from shifting past
    // the integer's width.
    const int64_t refusal =
        std::min(_limits.kickRefusalMaxMs, _limits.kickRefusalMs << std::min<uint32_t>(record.kicks, 20));
    ++record.kicks;
    record.lastKickMs = nowMs;
    record.refusedUntilMs = std::max(record.refusedUntilMs, nowMs + refusal);
}

void AddressGate::Prune(int64_t nowMs) {
    for (auto it = _addresses.begin(); it != _addresses.end();) {
        Record& record = it->second;
        // Without this, an idle address would still show the tokens left at its last attempt and
        // never count as full.
        Refill(record, nowMs);
        const bool kickForgotten = record.kicks == 0 || nowMs - record.lastKickMs > _limits.kickMemoryMs;
        const bool idle = record.tokens >= _limits.newConnectionBurst && nowMs >= record.refusedUntilMs;
        it = idle && kickForgotten ? _addresses.erase(it) : std::next(it);
    }
}

void AddressGate::Refill(Record& record, int64_t nowMs) const {
    const double earned =
        (nowMs - record.refilledAtMs) * (_limits.newConnectionsPerSecondPerAddress / 1000.0);
    record.tokens = std::min<double>(_limits.newConnectionBurst, record.tokens + earned);
    record.refilledAtMs = nowMs;
}

}  // namespace mp::server
