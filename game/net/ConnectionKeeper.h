#pragma once

#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "multiplayer/client/IRelayListener.h"
#include "multiplayer/client/RetryBackoff.h"

namespace mp::client {
class RelayClient;
}

namespace game {

// What is wrong with the link to the relay, as the player is told.
enum class ConnectionProblem {
    None,
    Reconnecting,  // the link dropped in a room whose place the relay keeps; the client tries again
    CannotReach,   // the relay cannot be reached; an automatic try follows
    KeyRefused,    // the relay refused the application key; only a retry by the player follows
    Refused,       // the relay refused the login for another reason (another version, another login)
};

// Keeps the client on the relay: after a failed connection it tries again with growing pauses, spread
// by chance so that the players of a relay that went down do not all come back at once, and it says
// what went wrong for the connection notice. Sits beside NetworkManager and lives as long.
class ConnectionKeeper : public engine::Component, private mp::client::IRelayListener {
public:
    static ConnectionKeeper* Instance(engine::Application& app);

    ConnectionProblem Problem() const { return _problem; }
    const std::string& Cause() const { return _cause; }  // what failed, in the player's words
    int Attempt() const;                                 // of the reconnection; counts from 1
    // Whole seconds until the next automatic try; 0 when none is planned.
    int SecondsUntilRetry() const;
    // The room was lost after a drop (the relay no longer kept the place); cleared by DismissRoomLost.
    bool IsRoomLost() const { return _isRoomLost; }
    // The relay could not open a location's room: it hosts its most rooms (RoomLimit), the player's
    // network address made its most (AddressRoomLimit), it is past its load (ServerFull), or it cannot
    // reach the room list its relays share (DirectoryUnreachable, also for a friend's room). Ok when
    // not; cleared by DismissRoomLost too.
    mp::protocol::RoomErrorCode LocationRefused() const { return _locationRefused; }
    std::string ServerAddress() const;

    void RetryNow();
    // Gives up the room and any reconnection, and goes to the main menu, connecting afresh.
    void LeaveToMainMenu();
    void DismissRoomLost() {
        _isRoomLost = false;
        _locationRefused = mp::protocol::RoomErrorCode::Ok;
    }

protected:
    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;

private:
    void OnConnectedToMaster() override;
    void OnDisconnected(mp::protocol::DisconnectCause cause) override;
    void OnConnectionLost() override;
    void OnRejoinedRoom(std::span<const std::int32_t> roomViewIds) override;
    void OnRejoinFailed(mp::client::RejoinFailure reason) override;
    void OnCreateRoomFailed(mp::protocol::RoomErrorCode code, const std::string& message) override;
    void OnJoinRoomFailed(mp::protocol::RoomErrorCode code, const std::string& message) override;

    void PlanRetry();
    void Try();

    mp::client::RelayClient* _client = nullptr;
    bool _isInstance = false;
    ConnectionProblem _problem = ConnectionProblem::None;
    std::string _cause;
    std::optional<mp::client::RetryBackoff> _retryPauses;  // over the connections failed in a row
    double _retryAt = -1;  // unscaled time of the next automatic try; negative: none
    bool _reconnectAfterHangUp = false;
    bool _isRoomLost = false;
    mp::protocol::RoomErrorCode _locationRefused = mp::protocol::RoomErrorCode::Ok;
};

}  // namespace game
