/*
 * Ties both directions of voice to the application's frame loop. An arriving packet is parsed and
 * handed at once to the speaker linked to its sender; BeginFrame then has the speakers decode, and
 * EndFrame captures and sends. The speaker map holds plain pointers, so a speaker must be unlinked
 * before it dies, as VoiceSpeaker::OnDestroy does.
 */
#include "platform/voice/VoiceService.h"

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "platform/voice/VoicePacket.h"
#include "platform/voice/VoiceSpeaker.h"
#include "platform/voice/VoiceTransport.h"

namespace platform {

VoiceService::VoiceService(engine::Application& app, VoiceRecorder::MicrophoneFactory makeMicrophone)
    : _app(app), _recorder(std::move(makeMicrophone), app.GetLog()) {
    _app.Services().Set<VoiceService>(this);
}

// The application's services end in no fixed order: who outlives this one finds it gone.
VoiceService::~VoiceService() {
    _app.RemoveFrameSystem(*this);
    _app.Services().Clear<VoiceService>(this);
}

VoiceService* VoiceService::Find(engine::Application& app) {
    return app.Services().Get<VoiceService>();
}

VoiceService& VoiceService::Install(engine::Application& app,
                                    VoiceRecorder::MicrophoneFactory makeMicrophone) {
    return app.OwnedFrameSystem<VoiceService>(
        [&] { return std::make_unique<VoiceService>(app, std::move(makeMicrophone)); });
}

// Keeps the links one to one. Moving a speaker from actor 3 to actor 5 first frees 3, then unlinks
// whoever played 5. Unlinking also stops playback and drops waiting frames, even when the same
// pair is linked again.
void VoiceService::LinkSpeaker(int actor, VoiceSpeaker& speaker) {
    UnlinkSpeaker(speaker);
    if (VoiceSpeaker* earlier = SpeakerOf(actor)) {
        earlier->Unlink();
    }
    _speakers[actor] = &speaker;
    speaker.Link(actor);
}

void VoiceService::UnlinkSpeaker(VoiceSpeaker& speaker) {
    for (auto it = _speakers.begin(); it != _speakers.end(); ++it) {
        if (it->second == &speaker) {
            _speakers.erase(it);
            speaker.Unlink();
            return;
        }
    }
}

VoiceSpeaker* VoiceService::SpeakerOf(int actor) const {
    const auto it = _speakers.find(actor);
    return it == _speakers.end() ? nullptr : it->second;
}

void VoiceService::Receive(int senderActor, std::span<const std::uint8_t> bytes) {
    ++_packetsReceived;
    const auto packet = ReadVoicePacket(bytes);
    if (!packet) {
        // The insert succeeds only for a sender's first bad packet, so a stream of them logs one
        // line.
        if (_malformedFrom.insert(senderActor).second) {
            _app.GetLog().Error(
                engine::Format("Voice frame from player {0} dropped: malformed.", senderActor));
        }
        return;
    }
    if (_isMuted && _isMuted(senderActor)) {
        ++_droppedMuted;
        return;
    }
    // Without a linked speaker the packet is dropped, counted only as received.
    if (VoiceSpeaker* speaker = SpeakerOf(senderActor)) {
        speaker->Feed(packet->sequence, packet->opus);
    }
}

void VoiceService::BeginFrame(engine::Application&) {
    for (auto& [actor, speaker] : _speakers) {
        speaker->Playout();
    }
}

void VoiceService::EndFrame(engine::Application& app) {
    _outgoing.clear();
    // Capture runs even without a transport, so the microphone is drained and no old speech goes
    // out once one is set.
    _recorder.Capture(app.Time().unscaledDeltaTime, _outgoing);
    if (!_transport) {
        return;
    }
    for (const auto& packet : _outgoing) {
        _transport->SendVoice(packet);
    }
}

}  // namespace platform
