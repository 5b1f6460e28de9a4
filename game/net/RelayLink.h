#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/app/FrameSystem.h"
#include "multiplayer/client/IClientTransport.h"
#include "multiplayer/client/RelayClient.h"

namespace engine {
class Application;
}

namespace game {

using TransportFactory = std::function<std::unique_ptr<mp::client::IClientTransport>()>;

// The application's one client of the relay. Its callbacks are delivered at the start of each frame,
// on the frame thread, before any component updates.
class RelayLink final : public engine::IFrameSystem {
public:
    RelayLink(engine::Application& app, const TransportFactory& makeTransport, std::string appKey,
              std::string serverAddress = "", mp::client::RelayClientSettings settings = {});
    ~RelayLink() override;

    mp::client::RelayClient& Client() { return *_client; }
    const std::string& AppKey() const { return _appKey; }
    const std::string& ServerAddress() const { return _serverAddress; }  // host:port; may be empty

    void BeginFrame(engine::Application&) override { _client->Service(); }

    // The link of an application, or nothing when it was started without one (offline tools).
    static RelayLink* Of(engine::Application& app);

private:
    engine::Application& _app;
    std::string _appKey;
    std::string _serverAddress;
    std::unique_ptr<mp::client::RelayClient> _client;
};

}  // namespace game
