/*
 * Runs one relay core and its clients on a clock moved by hand, and turns client callbacks into
 * text lines and lists that tests compare. AddClient starts a connection, Connected also steps
 * until it has settled, and InLocation goes on into a room. Step drives it all: nothing is
 * delivered or timed out between steps.
 */
#include "tests/multiplayer/RelayHarness.h"

#include <algorithm>

#include "multiplayer/protocol/UserIdentity.h"

namespace mp::test {

using namespace mp::protocol;

bool Recorder::Saw(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Empties the payload lists as well as calls. The recorder keeps its address, so it stays
// registered with its client.
void Recorder::Clear() {
    *this = Recorder{};
}

// Kept as text for its order among the other callbacks, and as the enum for tests that look only
// at causes.
void Recorder::OnDisconnected(DisconnectCause cause) {
    calls.push_back("disconnected:" + std::string(DisconnectCauseName(cause)));
    disconnects.push_back(cause);
}

void Recorder::OnJoinRandomFailed(RoomErrorCode code, const std::string&) {
    calls.push_back("joinRandomFailed:" + std::string(RoomErrorCodeName(code)));
}

void Recorder::OnJoinRoomFailed(RoomErrorCode code, const std::string&) {
    calls.push_back("joinFailed:" + std::string(RoomErrorCodeName(code)));
}

void Recorder::OnCreateRoomFailed(RoomErrorCode code, const std::string&) {
    calls.push_back("createFailed:" + std::string(RoomErrorCodeName(code)));
}

void Recorder::OnPlayerEntered(const client::RoomPlayer& p) {
    calls.push_back("entered:" + std::to_string(p.actorNumber));
}

// The enum value is the index, so names must follow the order of RejoinFailure, and a new reason
// needs an entry here or the read goes past the array.
void Recorder::OnRejoinFailed(client::RejoinFailure reason) {
    const char* names[] = {"relay restarted", "place gone", "timed out"};
    calls.push_back(std::string("rejoinFailed:") + names[static_cast<int>(reason)]);
}

void Recorder::OnPlayerAwayChanged(const client::RoomPlayer& p) {
    calls.push_back((p.away ? "away:" : "back:") + std::to_string(p.actorNumber));
}

void Recorder::OnPlayerLeft(const client::RoomPlayer& p) {
    calls.push_back("playerLeft:" + std::to_string(p.actorNumber));
}

void Recorder::OnMasterClientSwitched(int32_t actor) {
    calls.push_back("master:" + std::to_string(actor));
}

void Recorder::OnPlayerPropertiesUpdated(const client::RoomPlayer& p, const Properties&) {
    calls.push_back("playerProps:" + std::to_string(p.actorNumber));
}

// Leaves no line in calls, so exact comparisons of calls are not disturbed by event traffic.
void Recorder::OnEvent(uint8_t code, const Value& content, int32_t sender, bool fromCache) {
    events.push_back({code, content, sender, fromCache});
}

void Recorder::OnFriendsListUpdated(const std::vector<FriendInfo>& list) {
    calls.push_back("friends");
    friends = list;
}

void Recorder::OnObjectInstantiated(const ObjectCreated& o) {
    created.push_back(o);
}

void Recorder::OnObjectDestroyed(int32_t viewId) {
    destroyed.push_back(viewId);
}

void Recorder::OnRpc(int32_t viewId, const std::string& method, const ValueArray& args, int32_t sender) {
    rpcs.push_back({viewId, method, args, sender});
}

void Recorder::OnObjectState(int32_t viewId, const ObjectState& state, int32_t) {
    states.emplace_back(viewId, state);
}

void Recorder::OnVoice(int32_t sender, const std::vector<uint8_t>& frame) {
    voices.emplace_back(sender, frame);
}

// The log sink and the clients' clocks capture this, so a harness must stay where it was built.
// The hub and serverLog are declared before core and therefore outlive it.
RelayHarness::RelayHarness(server::RelayLimits limits, std::string appKey)
    : core(limits, std::move(appKey), hub,
           [this](LogLevel, std::string_view line) { serverLog.emplace_back(line); }) {
    clientSettings.chance = [] { return 0.5; };
}

TestClient& RelayHarness::AddClient(const std::string& userId, const std::string& appKey) {
    auto transport = std::make_unique<client::InMemoryClientTransport>(hub);
    // A deque does not move its elements when it grows at the end, so earlier TestClient
    // references and the registered recorder pointers stay valid.
    TestClient& c = clients.emplace_back();
    // Taken before the move below hands the transport to the client.
    c.transport = transport.get();
    c.client = std::make_unique<client::RelayClient>(
        std::move(transport), [this] { return now; }, LogSink{}, clientSettings);
    c.client->AddListener(&c.recorder);
    c.client->Connect(userId, appKey);
    return c;
}

TestClient& RelayHarness::Connected(const std::string& userId) {
    TestClient& c = AddClient(userId);
    Settle();
    return c;
}

// The first client for a map finds no match and creates the room as actor 1; a second call with
// the same map joins it as actor 2.
TestClient& RelayHarness::InLocation(const std::string& userId, int32_t map) {
    TestClient& c = Connected(userId);
    c->JoinRandomRoom({{"map", Value(map)}}, 16);
    Settle();
    if (c.recorder.Saw("joinRandomFailed:no match")) {
        c->CreateRoom("", LocationRoom(map));
        Settle();
    }
    return c;
}

// The clock moves even when the relay or a client is frozen, so time-outs still run. A default
// Settle is 6 frames of 16 ms, or 96 ms.
void RelayHarness::Step(int64_t frameMs) {
    now += frameMs;
    if (!relayFrozen) {
        hub.Service(core, now);
    }
    for (TestClient& c : clients) {
        if (!c.frozen) {
            c.client->Service();
        }
    }
}

RoomOptions LocationRoom(int32_t map) {
    RoomOptions options;
    options.maxPlayers = 16;
    options.properties = {{"map", Value(map)}};
    options.lobbyProperties = {"map"};
    return options;
}

ConnectRequest ProvenLogin(const std::string& secret, const std::string& appKey) {
    return ConnectRequest{kProtocolVersion, UserIdForSecret(secret), appKey, secret, ""};
}

}  // namespace mp::test
