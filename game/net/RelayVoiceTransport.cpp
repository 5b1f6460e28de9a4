/*
 * Carries voice packets both ways between the voice service and the relay client, registering with
 * both for as long as it lives.
 */
#include "game/net/RelayVoiceTransport.h"

#include "game/net/RelayLink.h"
#include "multiplayer/client/RelayClient.h"
#include "platform/voice/VoiceService.h"

namespace game {

RelayVoiceTransport::RelayVoiceTransport(engine::Application& app, mp::client::RelayClient& client,
                                         platform::VoiceService& voice)
    : _app(app), _client(client), _voice(voice) {
    _client.AddListener(this);
    _voice.SetTransport(this);
}

// The link and the voice live in the application's services, which end in no fixed order.
RelayVoiceTransport::~RelayVoiceTransport() {
    // Only the address is compared, so a service that has already ended is not touched through the
    // reference.
    if (platform::VoiceService::Find(_app) == &_voice) {
        _voice.SetTransport(nullptr);
    }
    if (RelayLink::Of(_app)) {
        _client.RemoveListener(this);
    }
}

bool RelayVoiceTransport::SendVoice(std::span<const std::uint8_t> packet) {
    // The client is given a vector, and reusing one keeps its capacity between packets.
    _scratch.assign(packet.begin(), packet.end());
    return _client.SendVoice(_scratch);
}

void RelayVoiceTransport::OnVoice(int32_t senderActor, const std::vector<uint8_t>& frame) {
    _voice.Receive(senderActor, frame);
}

}  // namespace game
