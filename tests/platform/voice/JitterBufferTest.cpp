/*
 * Feeds numbered voice frames to the jitter buffer in various orders and compares what it plays,
 * written as a short string of steps. Frames are pushed first and then played, with no clock
 * involved, so each result depends on arrival order and number of steps alone. The cases cover
 * reordering, duplicates, gaps, the end of speech, the wrap of the sequence number and a buffer
 * that grows too full.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/voice/JitterBuffer.h"

namespace platform {
namespace {

using Step = JitterBuffer::Step;

// Pushes frames whose one byte is their sequence's low byte, then plays `steps` steps and writes
// each as P<byte>, F<byte> (rebuilt from that next frame), C (concealed) or - (idle).
std::string Play(JitterBuffer& buffer, const std::vector<std::uint16_t>& pushed, int steps) {
    for (std::uint16_t sequence : pushed) {
        // Sequence 65534 becomes 254 and 65535 becomes 255, so the wrap case reads P254 P255 P0
        // P1.
        const std::uint8_t byte = static_cast<std::uint8_t>(sequence & 0xff);
        buffer.Push(sequence, std::span(&byte, 1));
    }
    std::string played;
    for (int i = 0; i < steps; ++i) {
        switch (buffer.Next()) {
            case Step::Idle:
                played += "- ";
                break;
            case Step::Packet:
                played += "P" + std::to_string(buffer.Packet()[0]) + " ";
                break;
            case Step::FromNext:
                played += "F" + std::to_string(buffer.Packet()[0]) + " ";
                break;
            case Step::Conceal:
                played += "C ";
                break;
        }
    }
    return played;
}

TEST(JitterBuffer, OrdersRebuildsConcealsAndEndsSpurts) {
    struct Case {
        const char* name;
        std::vector<std::uint16_t> pushed;
        int steps;
        std::string played;
    };
    // With 1, 2, 5 pushed, frame 3 is concealed and frame 4 is rebuilt from 5, which sits right
    // behind it. With 1, 2, 9 the limit of three concealed frames is reached at 3, 4 and 5, so
    // playing jumps to 9 and leaves out 6 to 8.
    const Case cases[] = {
        {"waits for two frames", {7}, 2, "- - "},
        {"in order", {1, 2, 3}, 3, "P1 P2 P3 "},
        {"reordered", {2, 1, 4, 3}, 4, "P1 P2 P3 P4 "},
        {"duplicates dropped", {1, 1, 2, 2}, 3, "P1 P2 C "},
        {"a gap rebuilt from the next frame", {1, 2, 4}, 3, "P1 P2 F4 "},
        {"a gap of two: concealed, then rebuilt", {1, 2, 5}, 4, "P1 P2 C F5 "},
        {"the talker stops: a few concealed, then idle", {1, 2}, 7, "P1 P2 C C C - - "},
        {"a long gap skips to what is here", {1, 2, 9}, 6, "P1 P2 C C C P9 "},
        {"across the wrap of the sequence", {65534, 65535, 0, 1}, 4, "P254 P255 P0 P1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Playing starts once 2 frames wait, and at most 3 in a row are concealed.
        JitterBuffer buffer(2, 3);
        EXPECT_EQ(Play(buffer, c.pushed, c.steps), c.played);
    }
}

TEST(JitterBuffer, LateFrameIsDroppedAndPileUpIsCut) {
    JitterBuffer buffer(2, 3, 4);
    EXPECT_EQ(Play(buffer, {10, 11, 12}, 2), "P10 P11 ");
    EXPECT_EQ(Play(buffer, {10}, 1), "P12 ") << "frame 10 came after it was played";
    // The same buffer plays on from 12. Six frames arrive and four may wait, so 13 and 14 go, and
    // 15 follows without concealment for them.
    EXPECT_EQ(Play(buffer, {13, 14, 15, 16, 17, 18}, 4), "P15 P16 P17 P18 ")
        << "at most four wait: the oldest go so the delay stays bounded";
}

}  // namespace
}  // namespace platform
