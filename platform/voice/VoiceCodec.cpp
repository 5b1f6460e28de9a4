/*
 * Wraps an Opus encoder and decoder for single mono frames. Both keep state from one frame to the
 * next, so each talker needs a decoder of its own, fed in playout order. The decoder's entry
 * points meet in Run, which yields a whole frame or silence. When Opus cannot create its state the
 * handle stays null, and later calls report failure.
 */
#include "platform/voice/VoiceCodec.h"

#include <opus.h>
#include <algorithm>

#include "platform/voice/VoiceFormat.h"

namespace platform {

namespace {
constexpr int ExpectedLossPercent = 10;  // how much loss the correction data is sized for
constexpr int Complexity = 5;            // a tenth of a core decodes many talkers at this level
}  // namespace

VoiceEncoder::VoiceEncoder() {
    int error = OPUS_OK;
    _encoder = opus_encoder_create(VoiceSampleRate, 1, OPUS_APPLICATION_VOIP, &error);
    if (error != OPUS_OK) {
        _encoder = nullptr;
        return;
    }
    // 24000 bits per second over 0.02 s is 480 bits, so a frame averages about 60 bytes,
    // correction data included.
    opus_encoder_ctl(_encoder, OPUS_SET_BITRATE(VoiceBitrate));
    opus_encoder_ctl(_encoder, OPUS_SET_INBAND_FEC(1));
    opus_encoder_ctl(_encoder, OPUS_SET_PACKET_LOSS_PERC(ExpectedLossPercent));
    opus_encoder_ctl(_encoder, OPUS_SET_COMPLEXITY(Complexity));
    opus_encoder_ctl(_encoder, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
}

VoiceEncoder::~VoiceEncoder() {
    if (_encoder) {
        opus_encoder_destroy(_encoder);
    }
}

// Takes exactly one frame of 960 samples; a shorter or longer span gives an empty packet.
std::vector<std::uint8_t> VoiceEncoder::Encode(std::span<const float> frame) {
    if (!_encoder || frame.size() != VoiceFrameSamples) {
        return {};
    }
    std::vector<std::uint8_t> packet(VoiceMaxOpusBytes);
    const int size = opus_encode_float(_encoder, frame.data(), VoiceFrameSamples, packet.data(),
                                       static_cast<opus_int32>(packet.size()));
    if (size <= 0) {
        return {};
    }
    packet.resize(static_cast<std::size_t>(size));
    return packet;
}

VoiceDecoder::VoiceDecoder() {
    int error = OPUS_OK;
    _decoder = opus_decoder_create(VoiceSampleRate, 1, &error);
    if (error != OPUS_OK) {
        _decoder = nullptr;
    }
}

VoiceDecoder::~VoiceDecoder() {
    if (_decoder) {
        opus_decoder_destroy(_decoder);
    }
}

// Null data of size 0 makes Opus conceal a frame. With `fec` set it decodes the copy of the
// previous frame carried in the packet, and conceals if the packet has none.
bool VoiceDecoder::Run(const std::uint8_t* data, int size, bool fec, std::span<float> out) {
    if (!_decoder || out.size() < VoiceFrameSamples) {
        std::fill(out.begin(), out.end(), 0.0f);
        return false;
    }
    const int samples = opus_decode_float(_decoder, data, size, out.data(), VoiceFrameSamples, fec ? 1 : 0);
    // A packet may hold another duration: one of 10 ms decodes to 480 samples and counts as a
    // failure, as do Opus's negative error codes.
    if (samples != VoiceFrameSamples) {
        std::fill(out.begin(), out.end(), 0.0f);
        return false;
    }
    return true;
}

bool VoiceDecoder::Decode(std::span<const std::uint8_t> packet, std::span<float> out) {
    if (packet.empty() || packet.size() > VoiceMaxOpusBytes) {
        std::fill(out.begin(), out.end(), 0.0f);
        return false;
    }
    return Run(packet.data(), static_cast<int>(packet.size()), false, out);
}

// Yields only the frame before `nextPacket`; that packet must still go through Decode for its own
// sound.
bool VoiceDecoder::DecodeFromNext(std::span<const std::uint8_t> nextPacket, std::span<float> out) {
    if (nextPacket.empty() || nextPacket.size() > VoiceMaxOpusBytes) {
        return Conceal(out);
    }
    return Run(nextPacket.data(), static_cast<int>(nextPacket.size()), true, out);
}

bool VoiceDecoder::Conceal(std::span<float> out) {
    return Run(nullptr, 0, false, out);
}

}  // namespace platform
