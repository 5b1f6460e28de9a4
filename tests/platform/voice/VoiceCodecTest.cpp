/*
 * Sends a generated tone through the voice encoder and decoder and checks the sound that comes
 * out, not exact samples, since the codec is lossy. The decoder carries state from frame to frame,
 * so the tests feed packets in order and leave some out on purpose to exercise rebuilding and
 * concealment. The last test covers input that must be refused, both by the decoder and by the
 * reader of the packet header.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/voice/GeneratedMicrophone.h"
#include "platform/voice/VoiceCodec.h"
#include "platform/voice/VoiceFormat.h"
#include "platform/voice/VoicePacket.h"
#include "support/AudioAnalysis.h"

namespace platform {
namespace {

std::vector<std::vector<std::uint8_t>> EncodeTone(float hz, int frames) {
    auto microphone = GeneratedMicrophone::Tone(hz);
    VoiceEncoder encoder;
    std::vector<std::vector<std::uint8_t>> packets;
    std::vector<float> samples;
    // Reads one frame more than is encoded, so that the last subspan stays within the samples even
    // if the duration rounds down.
    microphone.Read(static_cast<float>(frames + 1) * VoiceFrameSeconds, samples);
    for (int i = 0; i < frames; ++i) {
        packets.push_back(encoder.Encode(
            std::span(samples).subspan(static_cast<std::size_t>(i) * VoiceFrameSamples, VoiceFrameSamples)));
    }
    return packets;
}

TEST(VoiceCodec, ToneSurvivesEncodingAtTheVoiceBitrate) {
    const auto packets = EncodeTone(440, 50);
    VoiceDecoder decoder;
    std::vector<float> played;
    std::vector<float> frame(VoiceFrameSamples);
    std::size_t bytes = 0;
    for (const auto& packet : packets) {
        ASSERT_FALSE(packet.empty());
        bytes += WriteVoicePacket(0, packet).size();
        ASSERT_TRUE(decoder.Decode(packet, frame));
        played.insert(played.end(), frame.begin(), frame.end());
    }
    // The first 4800 samples are left out so that the codec's start does not blur the measurement.
    // The tolerance is 2%, or 8.8 Hz.
    EXPECT_NEAR(testing::DominantFrequency(std::span(played).subspan(4800)), 440.0f, 440 * 0.02f);
    // The 50 frames make one second, so the bits counted are bits per second: 32000 allows 4000
    // bytes, or 80 per packet on average with its header.
    EXPECT_LE(static_cast<double>(bytes) * 8, 32000.0) << "a second of voice, headers included";
}

TEST(VoiceCodec, LostFrameIsRebuiltFromTheNextOnesCorrectionData) {
    const auto packets = EncodeTone(440, 30);
    VoiceDecoder decoder;
    std::vector<float> frame(VoiceFrameSamples);
    // Decodes frames 0 to 19 so the decoder has a running state when frame 20 goes missing.
    for (int i = 0; i < 20; ++i) {
        decoder.Decode(packets[static_cast<std::size_t>(i)], frame);
    }
    ASSERT_TRUE(decoder.DecodeFromNext(packets[21], frame)) << "frame 20 lost";
    EXPECT_GT(*std::max_element(frame.begin(), frame.end()), 0.1f) << "the rebuilt frame is not silent";
    // Packet 21 is used twice: first for the data it carries about frame 20, then for its own
    // frame. The order matters, as the decoder must move on frame by frame.
    ASSERT_TRUE(decoder.Decode(packets[21], frame));
    ASSERT_TRUE(decoder.Conceal(frame)) << "frame 22 lost with nothing after it";
    EXPECT_GT(*std::max_element(frame.begin(), frame.end()), 0.05f);
}

TEST(VoiceCodec, MalformedInputIsRefusedNotDecoded) {
    VoiceDecoder decoder;
    // Filled with 1.0 so that a zero afterwards proves silence was written, not just left there.
    std::vector<float> frame(VoiceFrameSamples, 1.0f);
    EXPECT_FALSE(decoder.Decode({}, frame));
    EXPECT_EQ(frame[0], 0.0f) << "a refused packet plays silence";
    const std::vector<std::uint8_t> oversized(VoiceMaxOpusBytes + 1, 0x42);
    EXPECT_FALSE(decoder.Decode(oversized, frame));

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool valid;
    };
    // The header is three bytes: the version, which must be 1, then the sequence with its low byte
    // first, so 0x34, 0x12 reads as 0x1234. At least one byte of Opus must follow. The overlong
    // case is filled with ones to give it a valid version, leaving its length as the reason for
    // refusal.
    const Case cases[] = {
        {"empty", {}, false},
        {"header only", {1, 0, 0}, false},
        {"other version", {2, 5, 0, 0xAA}, false},
        {"one byte of Opus", {1, 0x34, 0x12, 0xAA}, true},
        {"too long", std::vector<std::uint8_t>(3 + VoiceMaxOpusBytes + 1, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto packet = ReadVoicePacket(c.bytes);
        ASSERT_EQ(packet.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(packet->sequence, 0x1234);
            EXPECT_EQ(packet->opus.size(), 1u);
        }
    }
}

}  // namespace
}  // namespace platform
