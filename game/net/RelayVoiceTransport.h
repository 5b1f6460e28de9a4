#pragma once

#include "multiplayer/client/IRelayListener.h"
#include "platform/voice/VoiceTransport.h"

namespace engine {
class Application;
}

namespace mp::client {
class RelayClient;
}

namespace platform {
class VoiceService;
}

namespace game {

// Voice over the relay's voice channel: what the recorder says goes to the other members of the
// room, and what they say reaches the voice service, stamped with its sender by the relay.
class RelayVoiceTransport final : public platform::IVoiceTransport, public mp::client::IRelayListener {
public:
    RelayVoiceTransport(engine::Application& app, mp::client::RelayClient& client,
                        platform::VoiceService& voice);
    ~RelayVoiceTransport() override;
    RelayVoiceTransport(const RelayVoiceTransport&) = delete;
    RelayVoiceTransport& operator=(const RelayVoiceTransport&) = delete;

    bool SendVoice(std::span<const std::uint8_t> packet) override;
    void OnVoice(int32_t senderActor, const std::vector<uint8_t>& frame) override;

private:
    engine::Application& _app;
    mp::client::RelayClient& _client;
    platform::VoiceService& _voice;
    std::vector<std::uint8_t> _scratch;
};

}  // namespace game
