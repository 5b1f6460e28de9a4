/*
 * Takes samples from the microphone on each Capture call, cuts them into whole frames and turns
 * each into a voice packet. A remainder shorter than a frame waits in _samples for the next call,
 * unless recording stops or the switch is off. A new factory takes effect at RestartRecording,
 * which stops the old microphone before it makes the next.
 */
#include "platform/voice/VoiceRecorder.h"

#include <span>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "platform/voice/VoiceFormat.h"
#include "platform/voice/VoicePacket.h"

namespace platform {

namespace {
// Frames go out every 20 ms, not every frame of the loop: the state holds between them.
constexpr float TransmitHoldSeconds = 0.1f;
}  // namespace

VoiceRecorder::VoiceRecorder(MicrophoneFactory makeMicrophone, engine::Log& log)
    : _makeMicrophone(std::move(makeMicrophone)), _log(log) {}

VoiceRecorder::~VoiceRecorder() {
    StopRecording();
}

void VoiceRecorder::RestartRecording() {
    StopRecording();
    _requiresRestart = false;
    auto microphone = _makeMicrophone ? _makeMicrophone() : nullptr;
    if (!microphone) {
        _log.Error("Voice recording could not start: no microphone.");
        return;
    }
    // Stored before the start is tried, so the name is known even when capture fails.
    _microphoneName = microphone->Name();
    if (!microphone->Start()) {
        _log.Error(engine::Format("Voice recording could not start: {0} does not capture.", _microphoneName));
        return;
    }
    _microphone = std::move(microphone);
    _initialized = true;
    _log.Info(engine::Format("Voice recording from {0}.", _microphoneName));
}

void VoiceRecorder::StopRecording() {
    if (_microphone) {
        _microphone->Stop();
        _microphone.reset();
    }
    _samples.clear();
    _transmitting = false;
}

void VoiceRecorder::SetMicrophone(MicrophoneFactory makeMicrophone) {
    _makeMicrophone = std::move(makeMicrophone);
    _requiresRestart = true;
}

std::string VoiceRecorder::MicrophoneName() const {
    return _microphoneName;
}

void VoiceRecorder::SetTransmitEnabled(bool enabled) {
    _transmitEnabled = enabled;
    if (!enabled) {
        _transmitting = false;
    }
}

void VoiceRecorder::Capture(float elapsedSeconds, std::vector<std::vector<std::uint8_t>>& packets) {
    _sinceSent += elapsedSeconds;
    // Calls 10 ms apart bring a frame about every second call, so _sinceSent stays far below 0.1 s
    // while sound flows. Once the microphone runs dry, the state drops after that time.
    _transmitting = _transmitting && _transmitEnabled && _sinceSent < TransmitHoldSeconds;
    if (!_microphone) {
        _transmitting = false;
        return;
    }
    if (!_transmitEnabled) {
        // What is said with the switch off is never sent, not even its tail.
        _microphone->Skip(elapsedSeconds, _samples);
        _samples.clear();
        return;
    }
    _microphone->Read(elapsedSeconds, _samples);
    std::size_t used = 0;
    // With 2000 samples waiting, two frames go out, `used` ends at 1920 and 80 samples stay.
    for (; used + VoiceFrameSamples <= _samples.size(); used += VoiceFrameSamples) {
        const auto opus = _encoder.Encode(std::span(_samples).subspan(used, VoiceFrameSamples));
        // A frame that fails to encode is used up but takes no sequence number, so listeners see
        // no gap.
        if (opus.empty()) {
            continue;
        }
        // The number runs on across restarts and wraps from 65535 to 0, which
        // JitterBuffer::Distance counts as one step forward.
        packets.push_back(WriteVoicePacket(_sequence++, opus));
        ++_framesSent;
        _bytesSent += packets.back().size();
        _transmitting = true;
        _sinceSent = 0;
    }
    _samples.erase(_samples.begin(), _samples.begin() + static_cast<std::ptrdiff_t>(used));
}

}  // namespace platform
