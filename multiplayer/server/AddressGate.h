#pragma once

#include <cstdint>
#include <unordered_map>

#include "multiplayer/server/LoadLimits.h"

namespace mp::server {

// Decides whether a new connection from an address may go on: at most a few new connections a second
// from one address (a burst passes), and none for a while from an address whose peer was kicked for
// breaking a limit, the while doubling with each repeat. Clock-free: every call takes the time.
class AddressGate {
public:
    enum class Verdict { Admitted, TooFast, Refused };
    struct Decision {
        Verdict verdict = Verdict::Admitted;
        int64_t retryAfterMs = 0;  // Refused: until the refusal ends; TooFast: until the next may pass
    };

    explicit AddressGate(LoadLimits limits) : _limits(limits) {}

    Decision Admit(uint32_t address, int64_t nowMs);
    void OnKicked(uint32_t address, int64_t nowMs);
    // Forgets addresses with nothing left to remember, so the table holds only recent ones.
    void Prune(int64_t nowMs);
    size_t TrackedAddresses() const { return _addresses.size(); }

private:
    struct Record {
        double tokens = 0;  // new connections that may pass now
        int64_t refilledAtMs = 0;
        int64_t refusedUntilMs = 0;
        int64_t lastKickMs = 0;
        uint32_t kicks = 0;  // while lastKickMs is recent
    };
    void Refill(Record& record, int64_t nowMs) const;

    LoadLimits _limits;
    std::unordered_map<uint32_t, Record> _addresses;
};

}  // namespace mp::server
