#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// Orders one talker's frames and hands them out one 20 ms step at a time. A talk spurt starts
// playing once `startFrames` frames wait; a frame missing in the middle is rebuilt from the next
// one when that one is here, else concealed; when nothing more arrives the spurt ends after
// `maxConcealed` missing steps. Late and repeated frames are dropped, and when more than
// `maxWaiting` frames pile up (the talker's clock runs faster) the oldest are skipped.
class JitterBuffer {
public:
    enum class Step {
        Idle,      // no spurt playing: nothing to play
        Packet,    // play Packet()
        FromNext,  // the frame is missing: rebuild it from Packet(), the frame after it
        Conceal,   // the frame is missing and the one after it is not here either
    };

    explicit JitterBuffer(int startFrames = 2, int maxConcealed = 3, std::size_t maxWaiting = 8);

    void Push(std::uint16_t sequence, std::span<const std::uint8_t> opus);
    Step Next();  // one step of playout
    // The next step would play a frame that is here (or start a spurt), not rebuild or conceal one.
    bool HasNext() const;
    std::span<const std::uint8_t> Packet() const { return _current; }
    bool Playing() const { return _playing; }
    std::size_t Waiting() const { return _frames.size(); }
    void Reset();

private:
    struct Frame {
        std::uint16_t sequence;
        std::vector<std::uint8_t> opus;
    };
    // Signed distance on the wrapping sequence: negative when `to` comes before `from`.
    static int Distance(std::uint16_t from, std::uint16_t to) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(to - from));
    }
    std::vector<Frame>::iterator Find(std::uint16_t sequence);
    std::vector<Frame>::const_iterator Find(std::uint16_t sequence) const;
    std::uint16_t Oldest() const;
    bool Take(std::uint16_t sequence);  // moves that frame into _current

    int _startFrames;
    int _maxConcealed;
    std::size_t _maxWaiting;
    std::vector<Frame> _frames;  // unordered; a few dozen at most
    bool _playing = false;
    std::uint16_t _next = 0;  // the frame to play next, while playing
    int _missing = 0;         // missing steps in a row
    std::vector<std::uint8_t> _current;
};

}  // namespace platform
