#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "multiplayer/client/RoomInfo.h"
#include "multiplayer/protocol/Messages.h"

namespace mp::client {

// Why a kept place could not be taken back after a drop.
enum class RejoinFailure {
    RelayRestarted,  // the relay came back without its rooms
    PlaceGone,       // the relay no longer keeps the place (its window passed, or it refused the ticket)
    TimedOut,        // the relay could not be reached again within the window
};

// Callbacks of RelayClient, all delivered from inside RelayClient::Service() on its caller's thread,
// in arrival order. Override what you need. A listener may call the client and may remove itself.
class IRelayListener {
public:
    virtual ~IRelayListener() = default;

    // After the connection is accepted, and again after every room is left.
    virtual void OnConnectedToMaster() {}
    virtual void OnDisconnected(protocol::DisconnectCause) {}

    virtual void OnCreatedRoom() {}  // only the creator; OnJoinedRoom follows
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRandomFailed(protocol::RoomErrorCode, const std::string& /*message*/) {}
    virtual void OnJoinRoomFailed(protocol::RoomErrorCode, const std::string& /*message*/) {}
    virtual void OnCreateRoomFailed(protocol::RoomErrorCode, const std::string& /*message*/) {}
    virtual void OnLeftRoom() {}  // OnConnectedToMaster follows

    // The link dropped in a room whose place the relay keeps: the client reconnects on its own, with
    // growing pauses, until OnRejoinedRoom or OnRejoinFailed. The room and its objects stay as they were.
    virtual void OnConnectionLost() {}
    virtual void OnReconnectAttempt(int /*attempt*/) {}  // counts from 1
    // Same room, same actor; the room's objects and calls are replayed. roomViewIds: every object the
    // room still holds, so the client drops its copies of those removed meanwhile.
    virtual void OnRejoinedRoom(std::span<const int32_t> /*roomViewIds*/) {}
    // The room is gone for this client. RelayRestarted and PlaceGone: OnConnectedToMaster follows;
    // TimedOut: OnDisconnected(ConnectFailed) follows.
    virtual void OnRejoinFailed(RejoinFailure) {}

    virtual void OnPlayerEntered(const RoomPlayer&) {}
    virtual void OnPlayerLeft(const RoomPlayer&) {}
    virtual void OnPlayerAwayChanged(const RoomPlayer&) {}  // its link dropped (away) or came back
    virtual void OnMasterClientSwitched(int32_t /*newMasterActor*/) {}
    virtual void OnPlayerPropertiesUpdated(const RoomPlayer&, const protocol::Properties& /*changed*/) {}
    virtual void OnRoomPropertiesUpdated(const protocol::Properties& /*changed*/) {}

    // fromCache: replayed from the room's cache on joining, with the sender that cached it, who may
    // have left or lost the master role since.
    virtual void OnEvent(uint8_t /*code*/, const protocol::Value& /*content*/, int32_t /*senderActor*/,
                         bool /*fromCache*/) {}
    virtual void OnFriendsListUpdated(const std::vector<protocol::FriendInfo>&) {}

    virtual void OnObjectInstantiated(const protocol::ObjectCreated&) {}
    virtual void OnObjectDestroyed(int32_t /*viewId*/) {}
    virtual void OnRpc(int32_t /*viewId*/, const std::string& /*method*/,
                       const protocol::ValueArray& /*args*/, int32_t /*senderActor*/) {}
    virtual void OnObjectState(int32_t /*viewId*/, const protocol::ObjectState&, int32_t /*senderActor*/) {}
    virtual void OnVoice(int32_t /*senderActor*/, const std::vector<uint8_t>& /*frame*/) {}
    // The room's scene: on joining a room that has one, when the master loads another, and locally on
    // LoadLevel.
    virtual void OnLoadSceneRequested(int32_t /*sceneIndex*/) {}
    // The relay did not pass on one of our room events of this code, and refuses them for retryAfterMs.
    virtual void OnEventRefused(uint8_t /*code*/, int32_t /*retryAfterMs*/) {}
    // The relay refused a request of ours (its MessageType) that would pass our share of the room or a
    // size limit; the client has logged it.
    virtual void OnRequestRefused(protocol::MessageType /*request*/, protocol::RefusalCause) {}
};

}  // namespace mp::client
