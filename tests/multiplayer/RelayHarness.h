#pragma once

// Several RelayClients and one RelayCore in one process over the in-memory hub, stepped frame by frame.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "multiplayer/client/InMemoryClientTransport.h"
#include "multiplayer/client/RelayClient.h"
#include "multiplayer/server/InMemoryHub.h"
#include "multiplayer/server/RelayCore.h"

namespace mp::test {

struct ReceivedEvent {
    uint8_t code;
    protocol::Value content;
    int32_t sender;
    bool fromCache;
};

struct ReceivedRpc {
    int32_t viewId;
    std::string method;
    protocol::ValueArray args;
    int32_t sender;
};

// Records every callback as a short line, plus the payload-carrying ones in full.
class Recorder : public client::IRelayListener {
public:
    std::vector<std::string> calls;
    std::vector<ReceivedEvent> events;
    std::vector<protocol::ObjectCreated> created;
    std::vector<int32_t> destroyed;
    std::vector<ReceivedRpc> rpcs;
    std::vector<std::pair<int32_t, protocol::ObjectState>> states;
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> voices;
    std::vector<protocol::FriendInfo> friends;
    std::vector<protocol::DisconnectCause> disconnects;
    std::vector<std::pair<protocol::MessageType, protocol::RefusalCause>> refusals;

    bool Saw(const std::string& call) const;
    void Clear();

    void OnConnectedToMaster() override { calls.push_back("connected"); }
    void OnDisconnected(protocol::DisconnectCause cause) override;
    void OnCreatedRoom() override { calls.push_back("created"); }
    void OnJoinedRoom() override { calls.push_back("joined"); }
    void OnJoinRandomFailed(protocol::RoomErrorCode code, const std::string&) override;
    void OnJoinRoomFailed(protocol::RoomErrorCode code, const std::string&) override;
    void OnCreateRoomFailed(protocol::RoomErrorCode code, const std::string&) override;
    void OnLeftRoom() override { calls.push_back("left"); }
    void OnConnectionLost() override { calls.push_back("connectionLost"); }
    void OnReconnectAttempt(int attempt) override { calls.push_back("attempt:" + std::to_string(attempt)); }
    void OnRejoinedRoom(std::span<const int32_t>) override { calls.push_back("rejoined"); }
    void OnRejoinFailed(client::RejoinFailure reason) override;
    void OnPlayerAwayChanged(const client::RoomPlayer& p) override;
    void OnPlayerEntered(const client::RoomPlayer& p) override;
    void OnPlayerLeft(const client::RoomPlayer& p) override;
    void OnMasterClientSwitched(int32_t actor) override;
    void OnPlayerPropertiesUpdated(const client::RoomPlayer& p, const protocol::Properties&) override;
    void OnRoomPropertiesUpdated(const protocol::Properties&) override { calls.push_back("roomProps"); }
    void OnEvent(uint8_t code, const protocol::Value& content, int32_t sender, bool fromCache) override;
    void OnFriendsListUpdated(const std::vector<protocol::FriendInfo>& list) override;
    void OnObjectInstantiated(const protocol::ObjectCreated& o) override;
    void OnObjectDestroyed(int32_t viewId) override;
    void OnRpc(int32_t viewId, const std::string& method, const protocol::ValueArray& args,
               int32_t sender) override;
    void OnObjectState(int32_t viewId, const protocol::ObjectState& state, int32_t sender) override;
    void OnVoice(int32_t sender, const std::vector<uint8_t>& frame) override;
    void OnLoadSceneRequested(int32_t scene) override { calls.push_back("load:" + std::to_string(scene)); }
    void OnRequestRefused(protocol::MessageType request, protocol::RefusalCause cause) override {
        refusals.emplace_back(request, cause);
    }
    void OnEventRefused(uint8_t code, int32_t retryAfterMs) override {
        calls.push_back("refused:" + std::to_string(code) + " for " + std::to_string(retryAfterMs));
    }
};

struct TestClient {
    client::InMemoryClientTransport* transport;  // owned by client
    std::unique_ptr<client::RelayClient> client;
    Recorder recorder;
    bool frozen = false;  // a frozen client is not serviced, as if its process hung

    client::RelayClient* operator->() { return client.get(); }
};

class RelayHarness {
public:
    explicit RelayHarness(server::RelayLimits limits = {}, std::string appKey = "");

    // A client whose Connect has been called with the secret userId (with appKey) but not yet serviced;
    // it logs in as protocol::UserIdForSecret(userId).
    TestClient& AddClient(const std::string& userId, const std::string& appKey = "");
    // A connected client, on the master.
    TestClient& Connected(const std::string& userId);
    // A connected client that created or joined a room by random join on {"map": map}.
    TestClient& InLocation(const std::string& userId, int32_t map);

    // One frame: the relay pumps, then every client that is not frozen services.
    void Step(int64_t frameMs = 16);
    void Settle(int frames = 6) {
        for (int i = 0; i < frames; ++i) {
            Step();
        }
    }
    void Drop(TestClient& c) { hub.DropLink(c.transport->Link()); }

    bool relayFrozen = false;  // a frozen relay is not pumped, as if the server hung
    // For clients added from now on; its chance is fixed, so reconnection pauses are the same every run.
    client::RelayClientSettings clientSettings;
    int64_t now = 0;
    server::InMemoryHub hub;
    std::vector<std::string> serverLog;
    server::RelayCore core;
    std::deque<TestClient> clients;
};

protocol::RoomOptions LocationRoom(int32_t map);
// The connect request of a hand-made peer that proves the id of secret.
protocol::ConnectRequest ProvenLogin(const std::string& secret, const std::string& appKey = "");

}  // namespace mp::test
