// The relay core's replay of a room to a joiner, sent in slices over several ticks.
#include <algorithm>

#include "multiplayer/protocol/MessageCodec.h"
#include "multiplayer/server/RelayCore.h"

namespace mp::server {

using namespace mp::protocol;

// Sends a joiner what its room already holds, in slices bounded by a byte budget, while a cursor
// keeps the place between ticks. StartReplay fixes the upper ends from the room's counters and
// sends the first slice; only an unfinished cursor is stored in _replays. PumpReplays carries the
// stored ones on, and FinishReplay then releases the frames held behind them. While an id is in
// _replays, HoldForReplays keeps its reliable frames back, so live traffic has to pass through
// there before it is sent.
void RelayCore::StartReplay(const RelayPeer& peer, const Room& room) {
    ReplayCursor cursor;
    cursor.sequenceEnd = room.nextSequence;
    cursor.viewIdEnd = room.nextViewId;
    if (PumpReplay(peer.id, room, cursor, _limits.replaySliceBytes)) {
        return;  // small enough for one slice: nothing waits
    }
    _replays.insert_or_assign(peer.id, std::move(cursor));
}

bool RelayCore::PumpReplay(PeerId id, const Room& room, ReplayCursor& cursor, size_t budget) {
    size_t sent = 0;
    const auto send = [&](std::span<const uint8_t> frame) {
        SendDirect(id, frame);
        sent += frame.size();
        _stats.replayBytesOut += frame.size();
    };
    if (cursor.phase == ReplayCursor::Phase::Events) {
        // The place is found again by sequence number because the cache can change between ticks,
        // which could leave a kept iterator dangling. The search needs the cache sorted by
        // sequence.
        auto it = std::lower_bound(room.cache.begin(), room.cache.end(), cursor.nextSequence,
                                   [](const CachedEvent& e, uint64_t s) { return e.sequence < s; });
        // The budget is tested before a frame goes out, so a slice can overshoot by one frame:
        // with 131071 of 131072 bytes sent, another still goes. A frame larger than the whole
        // budget gets through the same way.
        for (; it != room.cache.end() && it->sequence < cursor.sequenceEnd && sent < budget; ++it) {
            send(it->frame);
            cursor.nextSequence = it->sequence + 1;
        }
        if (it != room.cache.end() && it->sequence < cursor.sequenceEnd) {
            return false;
        }
        cursor.phase = ReplayCursor::Phase::Objects;
    }
    if (cursor.phase == ReplayCursor::Phase::Objects) {
        auto it = room.objects.lower_bound(cursor.nextViewId);
        for (; it != room.objects.end() && it->first < cursor.viewIdEnd && sent < budget; ++it) {
            send(EncodeMessage(it->second));
            cursor.nextViewId = it->first + 1;
        }
        if (it != room.objects.end() && it->first < cursor.viewIdEnd) {
            return false;
        }
        cursor.phase = ReplayCursor::Phase::Calls;
        // Calls are searched from the start again: were the cursor left at 41 after event 40, a
        // buffered call numbered 12 would be skipped.
        cursor.nextSequence = 0;
    }
    auto it = std::lower_bound(room.bufferedRpcs.begin(), room.bufferedRpcs.end(), cursor.nextSequence,
                               [](const BufferedRpc& r, uint64_t s) { return r.sequence < s; });
    for (; it != room.bufferedRpcs.end() && it->sequence < cursor.sequenceEnd && sent < budget; ++it) {
        send(it->frame);
        cursor.nextSequence = it->sequence + 1;
    }
    return it == room.bufferedRpcs.end() || it->sequence >= cursor.sequenceEnd;
}

void RelayCore::FinishReplay(PeerId id) {
    auto it = _replays.find(id);
    if (it == _replays.end()) {
        return;
    }
    ReplayCursor cursor = std::move(it->second);
    _replays.erase(it);
    for (const std::vector<uint8_t>& frame : cursor.held) {
        SendDirect(id, frame);
    }
}

void RelayCore::PumpReplays() {
    // FinishReplay erases from _replays, so finished ids are gathered first and the map stays
    // unchanged while it is iterated.
    std::vector<PeerId> done;
    for (auto& [id, cursor] : _replays) {
        const RelayPeer& peer = _peers.at(id);
        // Too much live traffic behind the replay: the rest goes at once rather than piling up here.
        const size_t budget =
            cursor.heldBytes > _limits.maxHeldBytesPerJoiner ? SIZE_MAX : _limits.replaySliceBytes;
        if (PumpReplay(id, *peer.room, cursor, budget)) {
            done.push_back(id);
        }
    }
    for (PeerId id : done) {
        FinishReplay(id);
    }
}

// The returned span views _unheld, which the next call clears: use it before then, and do not pass
// it back in as peers.
std::span<const PeerId> RelayCore::HoldForReplays(std::span<const PeerId> peers,
                                                  std::span<const uint8_t> frame, Channel channel) {
    _unheld.clear();
    for (PeerId id : peers) {
        auto it = _replays.find(id);
        if (it == _replays.end()) {
            _unheld.push_back(id);
        } else if (channel == Channel::Reliable) {
            it->second.held.emplace_back(frame.begin(), frame.end());
            it->second.heldBytes += frame.size();
        }
        // State and voice for a joiner still replaying are dropped: the next ones follow soon.
    }
    return _unheld;
}

// Goes straight to the output without asking HoldForReplays, so replayed and released frames are
// not held again.
void RelayCore::SendDirect(PeerId peer, std::span<const uint8_t> frame) {
    ++_stats.framesOut;
    _stats.bytesOut += frame.size();
    std::array<PeerId, 1> to{peer};
    _output.Send(to, Channel::Reliable, frame);
}

}  // namespace mp::server
