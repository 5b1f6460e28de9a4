/*
 * Collects numbered voice packets that may arrive late, twice or out of order and hands them out
 * one step at a time in sequence. Push stores packets, and Next first waits for enough of them,
 * then plays, covering short gaps and jumping over long ones. The frames are kept unsorted, so the
 * order comes from comparing sequence numbers.
 */
#include "platform/voice/JitterBuffer.h"

#include <algorithm>

namespace platform {

JitterBuffer::JitterBuffer(int startFrames, int maxConcealed, std::size_t maxWaiting)
    : _startFrames(std::max(1, startFrames)),
      _maxConcealed(std::max(0, maxConcealed)),
      _maxWaiting(std::max<std::size_t>(maxWaiting, static_cast<std::size_t>(_startFrames))) {}

std::vector<JitterBuffer::Frame>::iterator JitterBuffer::Find(std::uint16_t sequence) {
    return std::find_if(_frames.begin(), _frames.end(),
                        [&](const Frame& f) { return f.sequence == sequence; });
}

std::vector<JitterBuffer::Frame>::const_iterator JitterBuffer::Find(std::uint16_t sequence) const {
    return std::find_if(_frames.begin(), _frames.end(),
                        [&](const Frame& f) { return f.sequence == sequence; });
}

bool JitterBuffer::HasNext() const {
    return _playing ? Find(_next) != _frames.end() : _frames.size() >= static_cast<std::size_t>(_startFrames);
}

std::uint16_t JitterBuffer::Oldest() const {
    std::uint16_t oldest = _frames.front().sequence;
    for (const Frame& f : _frames) {
        if (Distance(oldest, f.sequence) < 0) {
            oldest = f.sequence;
        }
    }
    return oldest;
}

void JitterBuffer::Push(std::uint16_t sequence, std::span<const std::uint8_t> opus) {
    // Ignores empty packets, duplicates and, during playback, frames whose turn has passed.
    if (opus.empty() || Find(sequence) != _frames.end() || (_playing && Distance(_next, sequence) < 0)) {
        return;
    }
    _frames.push_back({sequence, {opus.begin(), opus.end()}});
    while (_frames.size() > _maxWaiting) {
        const std::uint16_t oldest = Oldest();
        _frames.erase(Find(oldest));
        // When playback was still waiting at or before the dropped frame, it moves just past it.
        // With _next at 10, frames 12 to 14 waiting and a limit of 3, pushing 15 drops 12 and sets
        // _next to 13.
        if (_playing && Distance(_next, oldest) >= 0) {
            _next = static_cast<std::uint16_t>(oldest + 1);
        }
    }
}

bool JitterBuffer::Take(std::uint16_t sequence) {
    const auto it = Find(sequence);
    if (it == _frames.end()) {
        return false;
    }
    _current = std::move(it->opus);
    _frames.erase(it);
    return true;
}

// Each call while playing uses up one sequence number, whether its frame is here or not, except
// when a long gap is skipped or the spurt ends.
JitterBuffer::Step JitterBuffer::Next() {
    if (!_playing) {
        if (_frames.size() < static_cast<std::size_t>(_startFrames)) {
            return Step::Idle;
        }
        _playing = true;
        _next = Oldest();
        _missing = 0;
    }
    if (Take(_next)) {
        ++_next;
        _missing = 0;
        return Step::Packet;
    }
    // With a limit of 2, the first two missing frames in a row are covered, and the third ends the
    // spurt or jumps ahead.
    if (++_missing > _maxConcealed) {
        if (_frames.empty()) {
            // The talker stopped: end the spurt rather than conceal into silence.
            Reset();
            return Step::Idle;
        }
        // A long gap: go on with the oldest frame that is here.
        _next = Oldest();
        // The oldest frame is in the buffer, so this Take succeeds and fills _current.
        Take(_next++);
        _missing = 0;
        return Step::Packet;
    }
    ++_next;
    if (const auto it = Find(_next); it != _frames.end()) {
        // Copied, not moved: the frame stays in the buffer because the following call plays it as
        // an ordinary packet.
        _current = it->opus;
        return Step::FromNext;
    }
    _current.clear();
    return Step::Conceal;
}

// _next may stay stale here, since Next sets it from the oldest frame when playback starts again.
void JitterBuffer::Reset() {
    _frames.clear();
    _playing = false;
    _missing = 0;
    _current.clear();
}

}  // namespace platform
