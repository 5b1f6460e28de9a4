#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/voice/Microphone.h"
#include "platform/voice/VoiceCodec.h"

namespace engine {
class Log;
}

namespace platform {

// The local player's recorder: takes the microphone's samples, cuts them into 20 ms frames and,
// while the transmit switch is on, encodes them into voice packets. Frame thread only.
class VoiceRecorder {
public:
    using MicrophoneFactory = std::function<std::unique_ptr<IMicrophone>()>;

    VoiceRecorder(MicrophoneFactory makeMicrophone, engine::Log& log);
    ~VoiceRecorder();

    bool IsRecording() const { return _microphone != nullptr; }
    // Makes the microphone anew and starts it; on failure the recorder stays stopped and says why.
    void RestartRecording();
    void StopRecording();
    bool IsInitialized() const { return _initialized; }        // a recording was ever started
    bool RequiresRestart() const { return _requiresRestart; }  // the microphone changed since
    // Another microphone from the next restart on.
    void SetMicrophone(MicrophoneFactory makeMicrophone);
    std::string MicrophoneName() const;

    void SetTransmitEnabled(bool enabled);
    bool TransmitEnabled() const { return _transmitEnabled; }
    // Frames are going out: the switch is on and the microphone delivers.
    bool IsCurrentlyTransmitting() const { return _transmitting; }

    // Reads the microphone; while transmitting, appends one packet (sequence and Opus bytes) per
    // full frame to `packets`. `elapsedSeconds` is the frame's real duration.
    void Capture(float elapsedSeconds, std::vector<std::vector<std::uint8_t>>& packets);

    std::uint64_t FramesSent() const { return _framesSent; }
    std::uint64_t BytesSent() const { return _bytesSent; }

private:
    MicrophoneFactory _makeMicrophone;
    engine::Log& _log;
    std::unique_ptr<IMicrophone> _microphone;
    std::string _microphoneName;
    VoiceEncoder _encoder;
    std::vector<float> _samples;  // captured, not yet a full frame
    bool _initialized = false;
    bool _requiresRestart = false;
    bool _transmitEnabled = false;
    bool _transmitting = false;
    float _sinceSent = 0;  // seconds since the last frame went out
    std::uint16_t _sequence = 0;
    std::uint64_t _framesSent = 0;
    std::uint64_t _bytesSent = 0;
};

}  // namespace platform
