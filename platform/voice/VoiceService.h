#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <vector>

#include "engine/app/FrameSystem.h"
#include "platform/voice/VoiceRecorder.h"

namespace engine {
class Application;
}

namespace platform {

class IVoiceTransport;
class VoiceSpeaker;

// An application's voice: the one recorder of the local player, whose packets go out through the
// transport, and the speakers of the remote players, each linked to its player's actor number.
// A talker the listener muted is dropped here, before decoding. Frame thread only.
class VoiceService final : public engine::IFrameSystem {
public:
    VoiceService(engine::Application& app, VoiceRecorder::MicrophoneFactory makeMicrophone);
    ~VoiceService() override;

    // The application's service, or nothing when it was started without voice.
    static VoiceService* Find(engine::Application& app);
    // Creates the service of an application and takes it into the frame loop.
    static VoiceService& Install(engine::Application& app, VoiceRecorder::MicrophoneFactory makeMicrophone);

    VoiceRecorder& Recorder() { return _recorder; }
    void SetTransport(IVoiceTransport* transport) { _transport = transport; }
    // Whether the listener muted a talker; asked for every packet.
    void SetTalkerFilter(std::function<bool(int actor)> isMuted) { _isMuted = std::move(isMuted); }

    // A later link of the same actor replaces the earlier one.
    void LinkSpeaker(int actor, VoiceSpeaker& speaker);
    void UnlinkSpeaker(VoiceSpeaker& speaker);
    VoiceSpeaker* SpeakerOf(int actor) const;

    // A packet from the relay, sent by `senderActor`.
    void Receive(int senderActor, std::span<const std::uint8_t> bytes);

    void BeginFrame(engine::Application& app) override;  // decodes for the mixer
    void EndFrame(engine::Application& app) override;    // captures and sends

    std::uint64_t PacketsReceived() const { return _packetsReceived; }
    std::uint64_t PacketsDroppedMuted() const { return _droppedMuted; }

private:
    engine::Application& _app;
    VoiceRecorder _recorder;
    IVoiceTransport* _transport = nullptr;
    std::function<bool(int)> _isMuted;
    std::map<int, VoiceSpeaker*> _speakers;  // by the actor they play
    std::set<int> _malformedFrom;            // talkers already logged for a bad packet
    std::vector<std::vector<std::uint8_t>> _outgoing;
    std::uint64_t _packetsReceived = 0;
    std::uint64_t _droppedMuted = 0;
};

}  // namespace platform
