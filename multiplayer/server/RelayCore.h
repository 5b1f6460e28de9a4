#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "multiplayer/protocol/LogSink.h"
#include "multiplayer/protocol/Messages.h"
#include "multiplayer/server/DirectoryMembership.h"
#include "multiplayer/server/IRelayOutput.h"
#include "multiplayer/server/Lobby.h"
#include "multiplayer/server/RelayLimits.h"
#include "multiplayer/server/RelayPeer.h"
#include "multiplayer/server/RelayStats.h"
#include "multiplayer/server/ReplayCursor.h"
#include "multiplayer/server/RoomAdmission.h"

namespace mp::server {

// The relay without a transport: frames in from peer ids, frames out through IRelayOutput. Keeps the
// lobby, the rooms and their caches, and enforces the limits. Single-threaded and clock-free: every
// entry point takes the current time in milliseconds of one monotonic clock.
class RelayCore {
public:
    using RandomSource = std::function<uint64_t()>;  // uniform 64-bit draws, unguessable by peers
    using KickListener = std::function<void(PeerId, protocol::DisconnectCause)>;  // before the peer goes

    // appKey empty: any key is accepted. random empty: the system's random device.
    RelayCore(RelayLimits limits, std::string appKey, IRelayOutput& output, LogSink log,
              RandomSource random = {});

    // address: the peer's network address, for the caps per address; empty when the transport has none.
    void OnPeerConnected(PeerId peer, int64_t nowMs, std::string address = {});
    void OnPeerFrame(PeerId peer, std::span<const uint8_t> frame, int64_t nowMs);
    // The transport saw the peer go. A link that failed keeps its player's place for the rejoin window;
    // one the client closed leaves the room.
    void OnPeerDisconnected(PeerId peer, bool closedByClient = false);
    // Drops peers that stayed silent past the limits, and kept places whose window has passed.
    void Tick(int64_t nowMs);
    // Tells every peer the server stops and disconnects it.
    void Shutdown();
    // Shares rooms and players with other relays through a directory: rooms are then placed, found and
    // counted there, and an operation on a room of another relay is answered with a Redirect. Called
    // before the first peer.
    void JoinDirectory(DirectoryMembership membership);
    // The transport's service loop is past its budget: new rooms are refused, and nobody's silence
    // counts until a while after it has caught up (their frames may wait unread in the socket).
    void SetLoopBehind(bool behind, int64_t nowMs);
    // The loop is past its budget, short of its capacity: new rooms are refused here, and the directory
    // is told at once so that they go to another host; the rooms here keep the headroom.
    void SetBusy(bool busy, int64_t nowMs);
    // The loop's load of its last window (1: all it can carry), by which rooms still filling are judged.
    void SetLoopLoad(double load, int64_t nowMs);
    void SetKickListener(KickListener listener) { _kickListener = std::move(listener); }

    size_t PeerCount() const { return _peers.size(); }
    size_t RoomCount() const { return _lobby.RoomCount(); }
    size_t PlayerCount() const;  // peers in a room
    const RelayStats& Stats() const { return _stats; }
    const Lobby& GetLobby() const { return _lobby; }
    const std::string& RunId() const { return _runId; }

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
    bool RefuseOtherVersion(RelayPeer& peer, std::span<const uint8_t> frame);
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
    void OnRejoinRoom(RelayPeer& peer, protocol::RejoinRoom& m);

    // rooms
    bool CanStartRoomOperation(RelayPeer& peer, protocol::RoomOperation operation);
    void FailRoomOperation(RelayPeer& peer, protocol::RoomOperation operation, protocol::RoomErrorCode code);
    void EnterRoom(RelayPeer& peer, Room& room, protocol::PlayerProfile profile, bool created);
    void ReplayRoomTo(const RelayPeer& peer, const Room& room, bool withScene);
    void LeaveCurrentRoom(RelayPeer& peer);
    void RemoveActor(Room& room, int32_t actor);  // the player is gone from the room for good
    void HandMasterOnIfGone(Room& room);

    // kept places
    bool MayTakeOver(const RelayPeer& holder, const protocol::ConnectRequest& login) const;
    void KeepPlace(RelayPeer& peer);
    // The one check of a rejoin: the actor of room whose kept place this peer may take back, or 0.
    int32_t PlaceFor(const Room& room, const RelayPeer& peer, const std::string& ticket) const;
    void ExpireKeptPlaces();
    std::string NewSecret();
    void RemoveLeaversTraces(Room& room, int32_t actor);
    void RemoveObject(Room& room, int32_t viewId);
    protocol::PlayerRecord RecordOf(const RelayPeer& player, const Room& room, bool forSelf) const;
    protocol::RoomSnapshot SnapshotFor(const Room& room, const RelayPeer& viewer) const;
    // Applies changes to target when the result fits; false leaves target as it was.
    bool MergeProperties(protocol::Properties& target, const protocol::Properties& changes,
                         const std::function<bool(const protocol::Properties&)>& fits) const;

    // shares and sizes (RelayCoreShares.cpp)
    // Whether holder's share has room for one more entry; if not, the sender is told why.
    bool WithinShare(RelayPeer& peer, Room& room, int32_t holder, ReplayKind kind, size_t bytes,
                     protocol::MessageType request);
    void Refuse(RelayPeer& peer, protocol::MessageType request, protocol::RefusalCause cause, size_t limit);
    // Drops the oldest of what leavers left behind until the room's own share is within its caps.
    void TrimRoomShare(Room& room);
    bool FitsPlayerRecord(const std::string& nickName, const protocol::Properties& properties) const;
    bool FitsRoomProperties(const protocol::Properties& properties) const;
    size_t RoomsCreatedFrom(const std::string& address) const;

    // the sliced replay to joiners (RelayCoreReplay.cpp)
    void StartReplay(const RelayPeer& peer, const Room& room);
    // Sends up to budget bytes of the replay; true when it is complete.
    bool PumpReplay(PeerId id, const Room& room, ReplayCursor& cursor, size_t budget);
    void FinishReplay(PeerId id);  // sends what was held behind the replay, in order
    void PumpReplays();
    // The peers of the list that get the frame now; a copy waits for each joiner still replaying.
    std::span<const PeerId> HoldForReplays(std::span<const PeerId> peers, std::span<const uint8_t> frame,
                                           protocol::Channel channel);
    void SendDirect(PeerId peer, std::span<const uint8_t> frame);

    // the directory shared with other relays (RelayCoreDirectory.cpp)
    bool HasDirectory() const { return _membership.directory != nullptr; }
    bool RedeemLoginTicket(RelayPeer& peer, const protocol::ConnectRequest& login);
    void RedeemUncheckedTicket(RelayPeer& peer);
    void ReleaseGrant(RelayPeer& peer);
    void JoinRandomThroughDirectory(RelayPeer& peer, protocol::JoinRandomRoom& m);
    void CreateThroughDirectory(RelayPeer& peer, protocol::CreateRoom& m);
    void JoinThroughDirectory(RelayPeer& peer, protocol::JoinRoom& m);
    // Enters a reserved place of a room here, or sends the peer to the room's relay.
    void TakeReservedPlace(RelayPeer& peer, const DirectoryRoom& room, protocol::RoomOperation operation,
                           protocol::PlayerProfile profile);
    void RedirectTo(RelayPeer& peer, const DirectoryHost& host, const std::string& roomName,
                    uint64_t reservedAtRecount);
    Room* CreateLocalRoom(RelayPeer& peer, std::string name, protocol::RoomOptions options);
    std::string NewDirectoryRoomName();
    void PublishPresence(const RelayPeer& peer);
    void ForgetPresence(const RelayPeer& peer);
    void PublishRoom(const Room& room);
    void ForgetPlace(const Room& room);  // a player is gone from room for good
    void AnswerFriendsFromDirectory(RelayPeer& peer, protocol::FindFriends& m);
    void HeartbeatIfDue();
    // A joiner sent here for a room whose creator is still on the way waits for it, for a ticket's time.
    void AwaitCreator(RelayPeer& peer, const std::string& roomName, protocol::PlayerProfile profile);
    void AdmitAwaitingJoiners(Room& room);
    void FailAwaitingJoiners(const std::string& roomName);
    void ExpireAwaitingJoiners();
    void UpdateRoomTaking(int64_t nowMs);
    void NoteRoomOpened();
    bool TakesNewRooms() const {
        return !_busy && !_loopBehind && _admission.HasRoom(_lobby.RoomCount(), _nowMs);
    }
    uint32_t RoomCapacity() const;  // for the directory: rooms in all, placed ones included
    protocol::RoomErrorCode ClaimOnLeastLoadedHost(DirectoryRoom& entry, std::optional<DirectoryHost>& host);
    DirectoryHost AdvertisedHost() const;
    // code, or DirectoryUnreachable when the directory's last answer was not a real one.
    protocol::RoomErrorCode UnlessUnreached(protocol::RoomErrorCode code) const;

    // after the directory forgot this relay, or an outage may have lost what it was told
    // (RelayCoreRepublish.cpp)
    void RepublishIfLost(HostRenewal renewal);
    void Republish(bool forgotten);
    uint8_t PlacesHeldHere(const Room& room) const;
    void ForgetWhatWentMeanwhile();
    void RepublishPresenceSlice();  // a bounded number of players a tick, so no tick stalls

    // a login of a user on another relay takes the user over (RelayCoreTakeover.cpp)
    void DisplaceOtherLogins(const RelayPeer& peer, const protocol::ConnectRequest& login);
    void DropUsersLoggedInElsewhere();

    // peers
    void Kick(RelayPeer& peer, protocol::DisconnectCause cause, const std::string& why);
    void ForgetPeer(PeerId id, bool keepPlace);

    // sending
    void Send(PeerId peer, const protocol::Message& message);
    void SendFrame(std::span<const PeerId> peers, std::span<const uint8_t> frame,
                   protocol::Channel channel = protocol::Channel::Reliable);
    // Fills _recipients with the members of room picked by group or targets, sender aside where asked.
    void PickRecipients(const Room& room, int32_t sender, protocol::ReceiverGroup group,
                        const std::vector<int32_t>& targets);
    void PickAll(const Room& room, int32_t except = 0);

    void LogPeerError(RelayPeer& peer, const std::string& line);
    void SummariseErrors(RelayPeer& peer);  // tells what LogPeerError held back, and starts a new window
    void Log(LogLevel level, const std::string& line) const;

    RelayLimits _limits;
    RandomSource _random;
    std::string _runId;  // drawn at start; tells clients a restart lost every kept place
    std::string _appKey;
    IRelayOutput& _output;
    LogSink _log;
    Lobby _lobby;
    std::unordered_map<PeerId, RelayPeer> _peers;
    std::unordered_map<std::string, PeerId> _peerByUserId;  // accepted peers only
    std::vector<PeerId> _recipients;                        // reused by every fan-out
    std::vector<PeerId> _unheld;                            // recipients not replaying, for SendFrame
    std::unordered_map<PeerId, ReplayCursor> _replays;      // joiners whose replay is under way
    int64_t _nowMs = 0;                                     // time of the entry point being served
    bool _loopBehind = false;
    bool _busy = false;
    RoomAdmission _admission{_limits.load.loopBudget, _limits.load.unmeasuredRoomLoad};
    bool _takingRooms = true;     // as the directory was last told
    int64_t _loopBehindAtMs = 0;  // last time the loop was behind; silence counts from after it
    KickListener _kickListener;
    RelayStats _stats;
    DirectoryMembership _membership;  // no directory: the relay alone holds its rooms
    int64_t _nextHeartbeatMs = 0;
    uint64_t _roomSerial = 0;  // of room names drawn for the directory
    struct AwaitingJoiner {
        PeerId peer = 0;
        protocol::PlayerProfile profile;
        int64_t untilMs = 0;
    };
    std::unordered_map<std::string, std::vector<AwaitingJoiner>> _awaitingCreators;  // by room name
    std::vector<PeerId> _presenceToRepublish;  // players to publish again, the next last
    bool _roomsToRepublish = false;            // a republication did not reach the directory

    // what an outage may have kept from the directory (RelayCoreRepublish.cpp)
    uint64_t _outagesSeen = 0;                   // the directory's OutagesEnded when last republished
    std::vector<std::string> _roomsToForget;     // emptied here while the directory could not be told
    std::vector<std::string> _presenceToForget;  // user ids gone from here, likewise
};

}  // namespace mp::server
