/*
 * Drives reconnection to the relay from two sides: client callbacks record what went wrong in
 * _problem and _cause, and Update acts on it each frame. OnDisconnected either plans a timed try
 * through PlanRetry or leaves the next step to the player; once _retryAt is reached, Update calls
 * Try, which connects through NetworkManager. A drop that the client itself is mending shows as
 * Reconnecting and is left alone here. Without a RelayLink at Awake, _client stays null and no try
 * starts. Times are unscaled, so the pauses do not depend on the game's time scale.
 */
#include "game/net/ConnectionKeeper.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/app/Application.h"
#include "game/net/NetworkManager.h"
#include "game/net/RelayLink.h"
#include "multiplayer/client/RelayClient.h"

namespace game {

namespace {

using mp::protocol::DisconnectCause;

// Before the first automatic try; each next one doubles. Half of each pause is left to chance.
constexpr mp::client::BackoffSettings kRetryPauses{
    .firstDelayMs = 2000, .longestDelayMs = 30000, .jitter = 0.5};

// Causes without a text of their own, DisconnectByClient among them, read as a plain link failure.
std::string CauseText(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::ConnectFailed:
            return "the server does not answer";
        case DisconnectCause::ServerTimeout:
            return "the server stopped answering";
        case DisconnectCause::ServerShutdown:
            return "the server shut down";
        case DisconnectCause::ServerFull:
            return "the server is full";
        case DisconnectCause::ClientTimeout:
            return "the server heard nothing from the game for too long";
        case DisconnectCause::KickedForLimits:
            return "the server dropped the game for sending too much";
        case DisconnectCause::InvalidAppKey:
            return "the server refused the game's application key";
        case DisconnectCause::ProtocolMismatch:
            return "the server runs another version of the game";
        case DisconnectCause::DuplicateUserId:
            return "your account logged in from another game";
        case DisconnectCause::TicketRefused:
            return "the server could not move the game to its room";
        default:
            return "the link failed";
    }
}

}  // namespace

ConnectionKeeper* ConnectionKeeper::Instance(engine::Application& app) {
    return app.Services().Get<ConnectionKeeper>();
}

void ConnectionKeeper::Awake() {
    _retryPauses.emplace(kRetryPauses, [this] { return static_cast<double>(App().Rng().Value()); });
    if (ConnectionKeeper* existing = Instance(App()); existing && existing != this) {
        return;  // the object goes with its NetworkManager duplicate
    }
    // Marks the registered object, so that a duplicate's OnDestroy returns early and leaves the
    // first one's service entry alone.
    _isInstance = true;
    App().Services().Set<ConnectionKeeper>(this);
    if (RelayLink* link = RelayLink::Of(App())) {
        _client = &link->Client();
        _client->AddListener(this);
    }
}

void ConnectionKeeper::OnDestroy() {
    if (!_isInstance) {
        return;
    }
    if (_client) {
        _client->RemoveListener(this);
    }
    App().Services().Clear<ConnectionKeeper>(this);
}

std::string ConnectionKeeper::ServerAddress() const {
    const RelayLink* link = RelayLink::Of(App());
    return link ? link->ServerAddress() : std::string();
}

int ConnectionKeeper::Attempt() const {
    return _client ? _client->ReconnectAttempt() : 0;
}

int ConnectionKeeper::SecondsUntilRetry() const {
    if (_problem == ConnectionProblem::Reconnecting && _client) {
        // Rounds up to whole seconds, so the count does not reach 0 early: 2001 ms gives 3000 /
        // 1000 = 3, and 1 ms still gives 1.
        return static_cast<int>((_client->MsUntilNextTry() + 999) / 1000);
    }
    if (_retryAt < 0) {
        return 0;
    }
    // Rounds up as well, so 2.4 s left shows as 3; max holds the result at 0 when the time has
    // passed but Update has not acted yet.
    return std::max(0, static_cast<int>(std::ceil(_retryAt - App().Time().unscaledTime)));
}

void ConnectionKeeper::Update(float) {
    if (_retryAt >= 0) {
        if (App().Time().unscaledTime >= _retryAt) {
            Try();
        }
        // While a try is planned the idle check below must not run, or it would start one at once
        // and cut the pause short.
        return;
    }
    // A connection that could not even start (a bad address) is not reported by the client.
    const bool idle =
        _client && !_client->IsConnected() && !_client->IsConnecting() && !_client->IsReconnecting();
    // KeyRefused and Refused are left out on purpose: after those, nothing happens until the
    // player calls RetryNow.
    if (idle && (_problem == ConnectionProblem::None || _problem == ConnectionProblem::CannotReach) &&
        App().Device().IsNetworkReachable()) {
        Try();
    }
}

void ConnectionKeeper::RetryNow() {
    if (_problem != ConnectionProblem::Reconnecting) {
        Try();
    }
}

void ConnectionKeeper::Try() {
    // Cleared before any early return; a time left in the past would make Update call Try again on
    // every frame.
    _retryAt = -1;
    NetworkManager* net = NetworkManager::Instance(App());
    if (!_client || !net || _client->IsConnected() || _client->IsConnecting() || _client->IsReconnecting()) {
        return;
    }
    net->ConnectToService();
    if (!_client->IsConnecting()) {
        // The address does not resolve, or the device has no network: nothing started.
        _problem = ConnectionProblem::CannotReach;
        _cause = "the address cannot be used";
        PlanRetry();
    }
}

void ConnectionKeeper::PlanRetry() {
    // Dividing as a double keeps the fraction: a pause of 2500 ms ends 2.5 s from now.
    _retryAt = App().Time().unscaledTime + static_cast<double>(_retryPauses->NextDelayMs()) / 1000.0;
}

void ConnectionKeeper::LeaveToMainMenu() {
    NetworkManager* net = NetworkManager::Instance(App());
    if (_client && _client->IsReconnecting()) {
        // Set before Disconnect, because OnDisconnected reads it to connect afresh and may run as
        // part of that call.
        _reconnectAfterHangUp = true;
        _problem = ConnectionProblem::None;
        _client->Disconnect();
    } else if (net && net->InRoom()) {
        _client->LeaveRoom();  // the main menu loads once the room is left
        return;
    }
    App().LoadScene(0);
}

void ConnectionKeeper::OnConnectedToMaster() {
    _problem = ConnectionProblem::None;
    _cause.clear();
    // The next failure after a good connection starts again from the short first pause.
    _retryPauses->Reset();
    _retryAt = -1;
}

void ConnectionKeeper::OnDisconnected(DisconnectCause cause) {
    _retryAt = -1;
    _cause = CauseText(cause);
    switch (cause) {
        case DisconnectCause::DisconnectByClient:
            _problem = ConnectionProblem::None;
            // Reads and clears the flag in one step, so one LeaveToMainMenu leads to one immediate
            // try.
            if (std::exchange(_reconnectAfterHangUp, false)) {
                Try();
            }
            return;
        case DisconnectCause::InvalidAppKey:
            _problem = ConnectionProblem::KeyRefused;
            return;
        case DisconnectCause::ProtocolMismatch:
        case DisconnectCause::DuplicateUserId:
            _problem = ConnectionProblem::Refused;  // trying again on its own would only repeat it
            return;
        default:
            _problem = ConnectionProblem::CannotReach;
            PlanRetry();
    }
}

void ConnectionKeeper::OnConnectionLost() {
    _problem = ConnectionProblem::Reconnecting;
}

void ConnectionKeeper::OnRejoinedRoom(std::span<const std::int32_t>) {
    _problem = ConnectionProblem::None;
}

void ConnectionKeeper::OnRejoinFailed(mp::client::RejoinFailure reason) {
    _problem = ConnectionProblem::None;
    // After a relay restart NetworkManager enters the same location again, so the player is not
    // told that the room is lost.
    if (reason != mp::client::RejoinFailure::RelayRestarted) {
        _isRoomLost = true;
    }
}

void ConnectionKeeper::OnCreateRoomFailed(mp::protocol::RoomErrorCode code, const std::string&) {
    // Only these refusals are kept for the notice; other codes leave an earlier value standing
    // until DismissRoomLost.
    if (code == mp::protocol::RoomErrorCode::RoomLimit ||
        code == mp::protocol::RoomErrorCode::AddressRoomLimit ||
        code == mp::protocol::RoomErrorCode::ServerFull ||
        code == mp::protocol::RoomErrorCode::DirectoryUnreachable) {
        _locationRefused = code;
    }
}

void ConnectionKeeper::OnJoinRoomFailed(mp::protocol::RoomErrorCode code, const std::string&) {
    if (code == mp::protocol::RoomErrorCode::DirectoryUnreachable) {
        _locationRefused = code;
    }
}

}  // namespace game
