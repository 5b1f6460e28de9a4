#pragma once

// Every message between a client and the relay. A frame is one byte of MessageType (the index of the
// message in the Message variant) followed by the message's fields in declaration order.
//
// Sections: option enums, shared records, client to relay, relay to client, the Message variant.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "multiplayer/protocol/DisconnectCause.h"
#include "multiplayer/protocol/RefusalCause.h"
#include "multiplayer/protocol/RoomErrorCode.h"
#include "multiplayer/protocol/Value.h"

namespace mp::protocol {

inline constexpr uint16_t kProtocolVersion = 5;

// Room property that carries the scene index of the room; only the master client may set it.
inline constexpr std::string_view kSceneProperty = "scene";

enum class ReceiverGroup : uint8_t { Others, All, MasterClient };
constexpr ReceiverGroup EnumLast(ReceiverGroup) {
    return ReceiverGroup::MasterClient;
}

enum class EventCaching : uint8_t {
    None,
    AddToRoomCache,    // kept while the sender stays (with cleanup on leave); replayed to joiners
    AddToGlobalCache,  // kept by the room after the sender leaves; replayed to joiners
};
constexpr EventCaching EnumLast(EventCaching) {
    return EventCaching::AddToGlobalCache;
}

enum class RpcTarget : uint8_t { All, Others, Actor, MasterClient };
constexpr RpcTarget EnumLast(RpcTarget) {
    return RpcTarget::MasterClient;
}

enum class RoomOperation : uint8_t { JoinRandom, Create, Join, Rejoin };
constexpr RoomOperation EnumLast(RoomOperation) {
    return RoomOperation::Rejoin;
}

// ---- shared records

struct PlayerProfile {  // what a client tells about itself with every join
    std::string nickName;
    Properties properties;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.nickName, s.properties);
    }
};

struct PlayerRecord {
    int32_t actorNumber = 0;
    std::string userId;  // empty when the room does not publish user ids
    std::string nickName;
    Properties properties;
    bool away = false;  // the link dropped; the place is kept for the relay's rejoin window
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.actorNumber, s.userId, s.nickName, s.properties, s.away);
    }
};

struct RoomOptions {
    uint8_t maxPlayers = 16;                   // 1..server limit
    Properties properties;                     // every member sees them
    std::vector<std::string> lobbyProperties;  // keys of properties a random join may filter on
    bool publishUserId = true;
    bool isOpen = true;
    bool isVisible = true;            // invisible rooms are joined by name only
    bool cleanupCacheOnLeave = true;  // a leaver's cached events, buffered calls and objects go with it
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.maxPlayers, s.properties, s.lobbyProperties, s.publishUserId, s.isOpen, s.isVisible,
          s.cleanupCacheOnLeave);
    }
};

struct RoomSnapshot {
    std::string name;
    uint8_t maxPlayers = 0;
    Properties properties;
    bool isOpen = true;
    bool isVisible = true;
    int32_t masterActor = 0;
    std::vector<PlayerRecord> players;  // by ascending actor number
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.name, s.maxPlayers, s.properties, s.isOpen, s.isVisible, s.masterActor, s.players);
    }
};

struct ObjectState {
    Vector3 position;
    Quaternion rotation;
    ValueArray animator;  // animator parameters in an order both ends agree on
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.position, s.rotation, s.animator);
    }
};

struct FriendInfo {
    std::string userId;
    bool isOnline = false;
    std::string roomName;  // empty when not in a room
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.userId, s.isOnline, s.roomName);
    }
};

// ---- client to relay

struct ConnectRequest {
    uint16_t protocolVersion = kProtocolVersion;
    std::string userId;
    std::string appKey;
    std::string userSecret;      // proves userId; never passed on or logged
    std::string redirectTicket;  // given with a Redirect to this relay; empty otherwise; never logged
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.protocolVersion, s.userId, s.appKey, s.userSecret, s.redirectTicket);
    }
};

struct Ping {
    int64_t clientTimeMs = 0;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.clientTimeMs);
    }
};

struct SetNickName {
    std::string nickName;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.nickName);
    }
};

struct SetPlayerProperties {
    Properties properties;  // merged; a null value removes the key
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.properties);
    }
};

struct JoinRandomRoom {
    Properties expectedProperties;   // each must equal a lobby property of the room, type included
    uint8_t expectedMaxPlayers = 0;  // 0: any
    PlayerProfile profile;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.expectedProperties, s.expectedMaxPlayers, s.profile);
    }
};

struct CreateRoom {
    std::string name;  // empty: the relay names the room
    RoomOptions options;
    PlayerProfile profile;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.name, s.options, s.profile);
    }
};

struct JoinRoom {
    std::string name;
    PlayerProfile profile;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.name, s.profile);
    }
};

struct LeaveRoom {
    template <class S, class A>
    static void Fields(S&, A&) {}
};

struct RaiseEvent {
    uint8_t code = 0;
    Value content;
    ReceiverGroup receivers = ReceiverGroup::Others;
    std::vector<int32_t> targetActors;  // when not empty, exactly these actors and no group
    EventCaching caching = EventCaching::None;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.code, s.content, s.receivers, s.targetActors, s.caching);
    }
};

struct SetRoomProperties {
    Properties properties;  // merged; a null value removes the key
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.properties);
    }
};

struct FindFriends {
    std::vector<std::string> userIds;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.userIds);
    }
};

struct Instantiate {
    std::string templateName;
    Vector3 position;
    Quaternion rotation;
    bool roomObject = false;  // owned by the room, not the sender; master client only
    Value data;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.templateName, s.position, s.rotation, s.roomObject, s.data);
    }
};

struct Destroy {
    int32_t viewId = 0;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.viewId);
    }
};

struct RpcCall {
    int32_t viewId = 0;
    std::string method;
    RpcTarget target = RpcTarget::All;
    int32_t targetActor = 0;  // with RpcTarget::Actor
    ValueArray args;
    bool buffered = false;  // kept by the room for later joiners (targets All and Others)
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.viewId, s.method, s.target, s.targetActor, s.args, s.buffered);
    }
};

struct SendObjectState {
    int32_t viewId = 0;
    ObjectState state;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.viewId, s.state);
    }
};

struct SendVoice {
    std::vector<int32_t> targetActors;  // empty: every other member
    std::vector<uint8_t> frame;         // opaque encoded audio
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.targetActors, s.frame);
    }
};

// Takes back a place the relay kept after the link dropped, with the ticket given at the join.
struct RejoinRoom {
    std::string name;
    std::string ticket;
    PlayerProfile profile;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.name, s.ticket, s.profile);
    }
};

// ---- relay to client

struct ConnectAccepted {
    uint16_t protocolVersion = kProtocolVersion;
    std::string userId;
    int64_t serverTimeMs = 0;
    std::string relayRunId;  // differs after the relay restarts, when every kept place is gone
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.protocolVersion, s.userId, s.serverTimeMs, s.relayRunId);
    }
};

struct Pong {
    int64_t clientTimeMs = 0;  // echoed from the ping
    int64_t serverTimeMs = 0;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.clientTimeMs, s.serverTimeMs);
    }
};

struct DisconnectNotice {
    DisconnectCause cause = DisconnectCause::None;
    std::string message;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.cause, s.message);
    }
};

struct RoomOperationFailed {
    RoomOperation operation = RoomOperation::JoinRandom;
    RoomErrorCode code = RoomErrorCode::Ok;
    std::string message;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.operation, s.code, s.message);
    }
};

struct RoomJoined {
    bool created = false;
    int32_t localActor = 0;
    RoomSnapshot room;
    bool rejoined = false;             // a kept place taken back: same actor, objects and calls still there
    std::string rejoinTicket;          // takes the place back after a drop; empty: places are not kept
    int64_t rejoinWindowMs = 0;        // how long after a drop the relay keeps the place
    std::vector<int32_t> roomViewIds;  // rejoined: every object the room holds now
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.created, s.localActor, s.room, s.rejoined, s.rejoinTicket, s.rejoinWindowMs, s.roomViewIds);
    }
};

struct RoomLeft {
    template <class S, class A>
    static void Fields(S&, A&) {}
};

struct PlayerJoined {
    PlayerRecord player;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.player);
    }
};

struct PlayerLeft {
    int32_t actorNumber = 0;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.actorNumber);
    }
};

struct MasterChanged {
    int32_t masterActor = 0;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.masterActor);
    }
};

struct PlayerPropertiesChanged {
    int32_t actorNumber = 0;
    std::string nickName;
    Properties changed;  // a null value means removed
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.actorNumber, s.nickName, s.changed);
    }
};

struct RoomPropertiesChanged {
    Properties changed;  // a null value means removed
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.changed);
    }
};

struct EventDelivery {
    uint8_t code = 0;
    Value content;
    int32_t senderActor = 0;  // stamped by the relay
    bool fromCache = false;   // replayed from the room's cache to a joiner, not sent just now
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.code, s.content, s.senderActor, s.fromCache);
    }
};

struct FriendsList {
    std::vector<FriendInfo> friends;  // in the order asked
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.friends);
    }
};

struct ObjectCreated {
    int32_t viewId = 0;
    int32_t ownerActor = 0;  // 0 for a room object
    std::string templateName;
    Vector3 position;
    Quaternion rotation;
    Value data;
    bool roomObject = false;
    int32_t creatorActor = 0;  // who asked for it, stamped by the relay: a sender can't claim another's
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.viewId, s.ownerActor, s.templateName, s.position, s.rotation, s.data, s.roomObject,
          s.creatorActor);
    }
};

struct ObjectRemoved {
    int32_t viewId = 0;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.viewId);
    }
};

struct RpcDelivery {
    int32_t viewId = 0;
    std::string method;
    ValueArray args;
    int32_t senderActor = 0;  // stamped by the relay
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.viewId, s.method, s.args, s.senderActor);
    }
};

struct ObjectStateDelivery {
    int32_t viewId = 0;
    ObjectState state;
    int32_t senderActor = 0;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.viewId, s.state, s.senderActor);
    }
};

struct VoiceDelivery {
    int32_t senderActor = 0;
    std::vector<uint8_t> frame;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.senderActor, s.frame);
    }
};

struct PlayerAwayChanged {
    int32_t actorNumber = 0;
    bool away = false;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.actorNumber, s.away);
    }
};

struct LoadScene {
    int32_t sceneIndex = 0;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.sceneIndex);
    }
};

// To the sender only: a room event of theirs was not passed on (chat lines past the flood limit).
struct EventRefused {
    uint8_t code = 0;
    int32_t retryAfterMs = 0;  // how long events of this code stay refused
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.code, s.retryAfterMs);
    }
};

// The room of the operation under way is hosted by another relay: the client logs in there with the
// ticket and asks for roomName (created with the options it asked for, or joined).
struct Redirect {
    std::string address;  // host:port; an empty host: the one the client reached this relay at
    std::string ticket;   // short-lived, for one login; never logged
    std::string roomName;
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.address, s.ticket, s.roomName);
    }
};

// To the sender only: a request of theirs was refused because it would take them past their share of
// the room, or past a size limit. Nobody else is touched.
struct RequestRefused {
    uint8_t request = 0;  // the MessageType of the refused message
    RefusalCause cause = RefusalCause::ObjectShare;
    uint32_t limit = 0;  // the share or size that was reached
    template <class S, class A>
    static void Fields(S& s, A& a) {
        a(s.request, s.cause, s.limit);
    }
};

// ---- the variant; the index of each alternative is its MessageType on the wire. Append only.

using Message =
    std::variant<ConnectRequest, Ping, SetNickName, SetPlayerProperties, JoinRandomRoom, CreateRoom, JoinRoom,
                 LeaveRoom, RaiseEvent, SetRoomProperties, FindFriends, Instantiate, Destroy, RpcCall,
                 SendObjectState, SendVoice, RejoinRoom, ConnectAccepted, Pong, DisconnectNotice,
                 RoomOperationFailed, RoomJoined, RoomLeft, PlayerJoined, PlayerLeft, MasterChanged,
                 PlayerPropertiesChanged, RoomPropertiesChanged, EventDelivery, FriendsList, ObjectCreated,
                 ObjectRemoved, RpcDelivery, ObjectStateDelivery, VoiceDelivery, LoadScene, EventRefused,
                 PlayerAwayChanged, Redirect, RequestRefused>;

using MessageType = uint8_t;
inline constexpr size_t kMessageTypeCount = std::variant_size_v<Message>;

template <class M, size_t I = 0>
constexpr MessageType TypeOf() {
    static_assert(I < kMessageTypeCount, "not a message");
    if constexpr (std::is_same_v<std::variant_alternative_t<I, Message>, M>) {
        return static_cast<MessageType>(I);
    } else {
        return TypeOf<M, I + 1>();
    }
}

inline constexpr MessageType kFirstRelayMessage = TypeOf<ConnectAccepted>();

// Which side may send a message: types below kFirstRelayMessage go from a client to the relay.
constexpr bool IsClientMessage(MessageType type) {
    return type < kFirstRelayMessage;
}

std::string_view MessageName(MessageType type);

}  // namespace mp::protocol
