#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "multiplayer/protocol/LogSink.h"
#include "multiplayer/protocol/Messages.h"
#include "multiplayer/server/IRelayOutput.h"
#include "multiplayer/server/Lobby.h"
#include "multiplayer/server/RelayLimits.h"
#include "multiplayer/server/RelayPeer.h"
#include "multiplayer/server/RelayStats.h"

namespace mp::server {

// The relay without a transport: frames in from peer ids, frames out through IRelayOutput. Keeps the
// lobby, the rooms and their caches, and enforces the limits. Single-threaded and clock-free: every
// entry point takes the current time in milliseconds of one monotonic clock.
class RelayCore {
public:
    // appKey empty: any key is accepted.
    RelayCore(RelayLimits limits, std::string appKey, IRelayOutput& output, LogSink log);

    void OnPeerConnected(PeerId peer, int64_t nowMs);
    void OnPeerFrame(PeerId peer, std::span<const uint8_t> frame, int64_t nowMs);
    // The transport saw the peer go (closed or lost); its player leaves its room.
    void OnPeerDisconnected(PeerId peer);
    // Drops peers that stayed silent past the limits.
    void Tick(int64_t nowMs);
    // Tells every peer the server stops and disconnects it.
    void Shutdown();

    size_t PeerCount() const { return _peers.size(); }
    size_t RoomCount() const { return _lobby.RoomCount(); }
    size_t PlayerCount() const;  // peers in a room
    const RelayStats& Stats() const { return _stats; }
    const Lobby& GetLobby() const { return _lobby; }

private:
    enum class Requires { Handshake, Connected, InRoom };
    using Handler = void (RelayCore::*)(RelayPeer&, protocol::Message&);
    struct Route {
        Requires requires_;
        Handler handler;
    };
    template <class M, void (RelayCore::*Fn)(RelayPeer&, M&)>
    void Call(RelayPeer& peer, protocol::Message& message) {
        (this->*Fn)(peer, std::get<M>(message));
    }
    static const Route* FindRoute(protocol::MessageType type);
    bool PassesRateLimits(RelayPeer& peer, size_t frameSize, int64_t nowMs);
    bool PassesChatLimit(RelayPeer& peer, uint8_t code);

    // handlers, one per client message
    void OnConnect(RelayPeer& peer, protocol::ConnectRequest& m);
    void OnPing(RelayPeer& peer, protocol::Ping& m);
    void OnSetNickName(RelayPeer& peer, protocol::SetNickName& m);
    void OnSetPlayerProperties(RelayPeer& peer, protocol::SetPlayerProperties& m);
    void OnJoinRandom(RelayPeer& peer, protocol::JoinRandomRoom& m);
    void OnCreateRoom(RelayPeer& peer, protocol::CreateRoom& m);
    void OnJoinRoom(RelayPeer& peer, protocol::JoinRoom& m);
    void OnLeaveRoom(RelayPeer& peer, protocol::LeaveRoom& m);
    void OnRaiseEvent(RelayPeer& peer, protocol::RaiseEvent& m);
    void OnSetRoomProperties(RelayPeer& peer, protocol::SetRoomProperties& m);
    void OnFindFriends(RelayPeer& peer, protocol::FindFriends& m);
    void OnInstantiate(RelayPeer& peer, protocol::Instantiate& m);
    void OnDestroy(RelayPeer& peer, protocol::Destroy& m);
    void OnRpc(RelayPeer& peer, protocol::RpcCall& m);
    void OnObjectState(RelayPeer& peer, protocol::SendObjectState& m);
    void OnVoice(RelayPeer& peer, protocol::SendVoice& m);

    // rooms
    bool CanStartRoomOperation(RelayPeer& peer, protocol::RoomOperation operation);
    void FailRoomOperation(RelayPeer& peer, protocol::RoomOperation operation, protocol::RoomErrorCode code);
    void EnterRoom(RelayPeer& peer, Room& room, protocol::PlayerProfile profile, bool created);
    void ReplayRoomTo(const RelayPeer& peer, const Room& room);
    void LeaveCurrentRoom(RelayPeer& peer);
    void RemoveLeaversTraces(Room& room, int32_t actor);
    void RemoveObject(Room& room, int32_t viewId);
    protocol::PlayerRecord RecordOf(const RelayPeer& player, const Room& room, bool forSelf) const;
    protocol::RoomSnapshot SnapshotFor(const Room& room, const RelayPeer& viewer) const;
    bool MergeProperties(protocol::Properties& target, const protocol::Properties& changes) const;

    // peers
    void Kick(RelayPeer& peer, protocol::DisconnectCause cause, const std::string& why);
    void ForgetPeer(PeerId id);

    // sending
    void Send(PeerId peer, const protocol::Message& message);
    void SendFrame(std::span<const PeerId> peers, std::span<const uint8_t> frame,
                   protocol::Channel channel = protocol::Channel::Reliable);
    // Fills _recipients with the members of room picked by group or targets, sender aside where asked.
    void PickRecipients(const Room& room, int32_t sender, protocol::ReceiverGroup group,
                        const std::vector<int32_t>& targets);
    void PickAll(const Room& room, int32_t except = 0);

    void Log(LogLevel level, const std::string& line) const;

    RelayLimits _limits;
    std::string _appKey;
    IRelayOutput& _output;
    LogSink _log;
    Lobby _lobby;
    std::unordered_map<PeerId, RelayPeer> _peers;
    std::unordered_map<std::string, PeerId> _peerByUserId;  // accepted peers only
    std::vector<PeerId> _recipients;                        // reused by every fan-out
    int64_t _nowMs = 0;                                     // time of the entry point being served
    RelayStats _stats;
};

}  // namespace mp::server
