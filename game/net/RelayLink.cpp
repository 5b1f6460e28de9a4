/*
 * Owns the relay client and ties it to the application, which supplies its clock and log and calls
 * BeginFrame to service it.
 */
#include "game/net/RelayLink.h"

#include "engine/app/Application.h"

namespace game {

RelayLink::RelayLink(engine::Application& app, const TransportFactory& makeTransport, std::string appKey,
                     std::string serverAddress, mp::client::RelayClientSettings settings)
    : _app(app), _appKey(std::move(appKey)), _serverAddress(std::move(serverAddress)) {
    // Seconds become whole milliseconds, so 1.5 gives 1500.
    auto clock = [&app] { return static_cast<int64_t>(app.Time().unscaledTime * 1000.0); };
    auto log = [&app](mp::LogLevel level, std::string_view line) {
        // Levels other than Error and Info are dropped.
        if (level == mp::LogLevel::Error) {
            app.GetLog().Error(line);
        } else if (level == mp::LogLevel::Info) {
            app.GetLog().Info(line);
        }
    };
    _client = std::make_unique<mp::client::RelayClient>(makeTransport(), clock, log, settings);
    // Comes after the client is built, because BeginFrame uses it without a check.
    _app.AddFrameSystem(*this);
    _app.Services().Set<RelayLink>(this);
}

RelayLink::~RelayLink() {
    _app.RemoveFrameSystem(*this);
    _app.Services().Clear<RelayLink>(this);
}

RelayLink* RelayLink::Of(engine::Application& app) {
    return app.Services().Get<RelayLink>();
}

}  // namespace game
