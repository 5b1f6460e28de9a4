#pragma once

#include <cstddef>

namespace platform {

// Voice travels as mono 48 kHz audio in 20 ms Opus frames.
inline constexpr int VoiceSampleRate = 48000;
inline constexpr int VoiceFrameSamples = 960;  // 20 ms
inline constexpr float VoiceFrameSeconds = 0.02f;
inline constexpr int VoiceBitrate = 24000;              // bits per second of encoded voice
inline constexpr std::size_t VoiceMaxOpusBytes = 1275;  // the largest Opus packet of one frame

}  // namespace platform
