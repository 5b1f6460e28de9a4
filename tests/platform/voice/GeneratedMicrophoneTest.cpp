#include "platform/voice/GeneratedMicrophone.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Guards against a skip that lets the waveform jump: what follows it must be what a read would leave.
TEST(GeneratedMicrophone, SkippingMovesOnExactlyAsReading) {
    struct Case {
        const char* name;
        GeneratedMicrophone read, skipped;
    };
    Case cases[] = {
        {"tone", GeneratedMicrophone::Tone(440), GeneratedMicrophone::Tone(440)},
        {"voice", GeneratedMicrophone::Voice(3), GeneratedMicrophone::Voice(3)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> dropped;
        std::vector<float> afterRead;
        std::vector<float> afterSkip;
        for (int frame = 0; frame < 23; ++frame) {  // past a syllable's start, at an uneven pace
            c.read.Read(1.0f / 61, dropped);
            c.skipped.Skip(1.0f / 61, dropped);
        }
        c.read.Read(0.02f, afterRead);
        c.skipped.Read(0.02f, afterSkip);
        ASSERT_FALSE(afterRead.empty());
        EXPECT_EQ(afterSkip, afterRead);
    }
}

}  // namespace
}  // namespace platform
