// What other players send, as a game client reads it: the fuzzer speaks for the relay to a joiner of a
// room, with the room's master a real second player. It reaches every reader of a room's input: events
// by code (portals, flag game, cinema chairs, score pickups, chat, friends, money, blocks, voice and level
// notices, the room's start time), remote calls on avatars and score items, object states (positions,
// animator parameters), object announcements, player and room properties, player lists, voice frames.
//
// Input: [world][channel][u16 length][frame]... The world byte picks the Park (portals, flag game,
// score items) or the Cinema (chairs); each record is a relay frame on the reliable, state or voice
// channel. A frame that names an object the joiner does not know is pointed at one it does, so calls and
// states reach real handlers. Objects an input announced and players it brought in are removed after it
// and the master is put back; a world changed beyond that is built again. Every few inputs
// the joiner plays a frame, so what only runs in a frame (blending states, timers) reads them too.
//
// With ROOM_INPUT_SEEDS=<folder> set, the target writes its seed inputs (real messages of the game)
// there and exits.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "game/net/EventCodes.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkObjects.h"
#include "game/net/NetworkView.h"
#include "game/net/RelayLink.h"
#include "harness/GameHarness.h"
#include "multiplayer/client/RelayClient.h"
#include "multiplayer/protocol/MessageCodec.h"
#include "platform/voice/VoiceCodec.h"
#include "platform/voice/VoiceFormat.h"
#include "platform/voice/VoicePacket.h"

namespace {

namespace mpp = mp::protocol;
using game::testing::GameHarness;
using game::testing::HarnessClient;

constexpr int ParkScene = 1;
constexpr int CinemaScene = 9;
constexpr int MaxViewId = 512;          // view ids are given in order from 1; a room of two stays below
constexpr int InputsPerWorld = 200000;  // a world is built again after this many inputs all the same
constexpr int JoinerFrameEvery = 16;    // inputs between two frames of the joiner
constexpr int RoomFrameEvery = 256;     // inputs between two frames of the whole room
constexpr std::size_t MaxExtraPlayers = 4;

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "RoomInputFuzz: %s\n", what);
        std::abort();
    }
}

// The facts an input must leave as it found them.
struct Shape {
    bool inRoom = false;
    int scene = -1;
    int master = 0;
    std::size_t players = 0;
    std::size_t views = 0;
    mp::server::PeerId link = 0;  // the joiner's link to the relay; another after a kick and a reconnect
    bool operator==(const Shape&) const = default;
};

class World {
public:
    explicit World(int scene) : _scene(scene) {
        _master = &_harness.AddClient("master");
        _joiner = &_harness.AddClient("joiner");
        Require(_harness.ConnectAll(), "players did not connect");
        Require(_harness.EnterLocation(*_master, scene), "the master did not enter");
        Require(_harness.EnterLocation(*_joiner, scene), "the joiner did not enter");
        _harness.Step(120);
        Require(MasterActor() == game::NetworkManager::Instance(_master->App())->LocalActorNumber(),
                "the joiner is the master");
        for (int id = 1; id <= MaxViewId; ++id) {
            if (Objects().Find(id)) {
                _views.push_back(id);
            }
        }
        Require(!_views.empty(), "no objects in the room");
        _shape = Now();
    }

    game::NetworkManager& Net() { return *game::NetworkManager::Instance(_joiner->App()); }
    game::NetworkObjects& Objects() { return *game::NetworkObjects::Of(_joiner->App()); }
    mp::client::RelayClient& Link() { return game::RelayLink::Of(_joiner->App())->Client(); }
    int MasterActor() { return Net().MasterActorNumber(); }
    int JoinerActor() { return Net().LocalActorNumber(); }
    const std::vector<int>& Views() const { return _views; }
    int Scene() const { return _scene; }

    // Runs one input; false when the world no longer has the shape inputs start from.
    bool Run(std::span<const uint8_t> records) {
        _announced.clear();
        _arrived.clear();
        std::size_t pos = 0;
        while (pos + 3 <= records.size()) {
            const auto channel = static_cast<mpp::Channel>(records[pos] % mpp::kChannelCount);
            std::size_t length = records[pos + 1] | (static_cast<std::size_t>(records[pos + 2]) << 8);
            pos += 3;
            length = std::min(length, records.size() - pos);
            Deliver(channel, records.subspan(pos, length));
            pos += length;
        }
        Link().Service();
        // Now and then the joiner plays a frame on what it was told (states blend, timers run), and the
        // whole room plays one, so the relay and the master read what the joiner sent.
        if (++_inputs % JoinerFrameEvery == 0) {
            _joiner->game->Step(1.0f / 60.0f);
        }
        for (int id : _announced) {
            Send(mpp::Channel::Reliable, mpp::EncodeMessage(mpp::ObjectRemoved{id}));
        }
        for (int actor : _arrived) {
            Send(mpp::Channel::Reliable, mpp::EncodeMessage(mpp::PlayerLeft{actor}));
        }
        if (Net().InRoom() && MasterActor() != _shape.master) {
            Send(mpp::Channel::Reliable, mpp::EncodeMessage(mpp::MasterChanged{_shape.master}));
        }
        Link().Service();
        if (_inputs % RoomFrameEvery == 0) {
            _harness.Step(1);
            _harness.RelayLog().clear();
        }
        return _inputs < InputsPerWorld && Now() == _shape;
    }

    // A frame as the relay would pass it on from another player; objects are pointed at ones the joiner
    // knows. What only the relay itself says (handshakes, room entry and exit, refusals) and a scene
    // change are left out, and the room's real players and objects stay: each would cost a new world.
    void Deliver(mpp::Channel channel, std::span<const uint8_t> frame) {
        auto message = mpp::DecodeMessage(frame, mpp::DecodeLimits{});
        if (message && std::visit([this](auto& m) { return Aim(m); }, *message)) {
            Send(channel, mpp::EncodeMessage(*message));
        }
    }

private:
    template <class M>
    bool Aim(M&) {
        return mpp::TypeOf<M>() >= mpp::TypeOf<mpp::PlayerJoined>() && !std::is_same_v<M, mpp::LoadScene> &&
               !std::is_same_v<M, mpp::EventRefused>;
    }
    bool Aim(mpp::RpcDelivery& m) {
        m.viewId = Known(m.viewId);
        return true;
    }
    bool Aim(mpp::ObjectStateDelivery& m) {
        m.viewId = Known(m.viewId);
        return true;
    }
    bool Aim(mpp::ObjectCreated& m) {
        if (!Objects().Find(m.viewId)) {
            _announced.insert(m.viewId);
        }
        return true;
    }
    bool Aim(mpp::ObjectRemoved& m) {
        return std::find(_views.begin(), _views.end(), m.viewId) == _views.end();
    }
    bool Aim(mpp::PlayerLeft& m) { return m.actorNumber != MasterActor() && m.actorNumber != JoinerActor(); }
    bool Aim(mpp::PlayerJoined& m) {
        if (!Objects().Client().CurrentRoom().Player(m.player.actorNumber)) {
            _arrived.insert(m.player.actorNumber);
        }
        return true;
    }

    int Known(int viewId) {
        if (Objects().Find(viewId)) {
            return viewId;
        }
        const auto index = static_cast<std::size_t>(static_cast<uint32_t>(viewId)) % _views.size();
        return _views[index];
    }

    void Send(mpp::Channel channel, std::span<const uint8_t> frame) {
        const mp::server::PeerId link = _joiner->transport->Link();
        if (link != 0) {  // none while the joiner, dropped by the relay, waits to reconnect
            _harness.Hub().Send(std::span(&link, 1), channel, frame);
        }
    }

    Shape Now() {
        Shape s;
        s.inRoom = Net().InRoom();
        s.scene = _joiner->App().ActiveSceneIndex();
        s.master = s.inRoom ? MasterActor() : 0;
        s.players = Objects().Client().CurrentRoom().players.size();
        s.views = Objects().ViewCount();
        s.link = _joiner->transport->Link();
        // A few players or objects left over are harmless; more would make each later input slower.
        if (_shape.inRoom && s.players > _shape.players && s.players <= _shape.players + MaxExtraPlayers) {
            s.players = _shape.players;
        }
        return s;
    }

    GameHarness _harness;
    int _scene;
    HarnessClient* _master = nullptr;
    HarnessClient* _joiner = nullptr;
    std::vector<int> _views;   // every object the joiner knows once both are in
    std::set<int> _announced;  // objects and players an input brought, to be gone after it
    std::set<int> _arrived;
    Shape _shape;
    int _inputs = 0;
};

std::unique_ptr<World>& WorldSlot(int index) {
    static std::unique_ptr<World> worlds[2];
    return worlds[index];
}

World& TheWorld(int index) {
    auto& world = WorldSlot(index);
    if (!world) {
        world = std::make_unique<World>(index == 0 ? ParkScene : CinemaScene);
    }
    return *world;
}

// ---- seeds: one input per message kind the game sends or the relay tells, with real content

mpp::Value Ints(std::initializer_list<int> values) {
    mpp::ValueArray array;
    for (int v : values) {
        array.emplace_back(static_cast<int32_t>(v));
    }
    return array;
}

std::vector<uint8_t> Record(uint8_t op, const mpp::Message& message) {
    const auto frame = mpp::EncodeMessage(message);
    std::vector<uint8_t> out{op, static_cast<uint8_t>(frame.size() & 0xff),
                             static_cast<uint8_t>(frame.size() >> 8)};
    out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

void WriteSeed(const std::filesystem::path& folder, const std::string& name, uint8_t world,
               const std::vector<uint8_t>& records) {
    std::vector<uint8_t> bytes{world};
    bytes.insert(bytes.end(), records.begin(), records.end());
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteSeeds(const std::filesystem::path& folder) {
    using mpp::Value;
    using mpp::ValueArray;
    std::filesystem::create_directories(folder);
    for (uint8_t w = 0; w < 2; ++w) {
        World& world = TheWorld(w);
        const int master = world.MasterActor();
        const int joiner = world.JoinerActor();
        const std::string prefix = w == 0 ? "park_" : "cinema_";
        const auto event = [&](const std::string& name, uint8_t code, Value content, bool fromCache = false) {
            WriteSeed(folder, prefix + "event_" + name, w,
                      Record(0, mpp::EventDelivery{code, std::move(content), master, fromCache}));
        };
        event("voice_active", game::VOICE_ACTIVE_MESSAGE_CODE,
              ValueArray{Value(int32_t(master)), Value(true)});
        event("chairs_initial", game::CINEMA_CHAIRS_INITIAL_MSG_CODE, ValueArray{Ints({0, master, 0, 0})});
        event("chair_state", game::CINEMA_CHAIR_STATE_MSG_CODE, Ints({1, master}));
        event("friend_request", game::FRIEND_REQUEST_MSG_CODE,
              ValueArray{Value(int32_t(master)), Value(true)});
        event("money", game::MONEY_SEND_MSG_CODE, Ints({25}));
        event(
            "chat", game::SEND_CHAT_MESSAGE_CODE,
            ValueArray{Value(std::string("Ann")), Value(std::string("hello there")), Value(int32_t(12345))});
        event("block", game::BLOCK_NOTICE_MSG_CODE, ValueArray{Value(true)});
        event("portal_initiator", game::PORTAL_INITIATOR_MESSAGE_CODE, Ints({master}));
        event("portal_start", game::PORTAL_START_MESSAGE_CODE, Ints({2}));
        event("portal_opened", game::PORTAL_ALREADY_OPENED_MSG_CODE,
              ValueArray{Value(int32_t(1)), Value(10.0f), Value(3.5f), Value(int32_t(2))});
        event("flag_player_join", game::FLAG_PLAYER_JOIN_MSG_CODE,
              ValueArray{Value(int32_t(master)), Value(true)});
        event("flag_switch", game::FLAG_SWITCH_STATE_MSG_CODE, Ints({1}));
        event("flag_set_state", game::FLAG_SET_STATE_MSG_CODE,
              ValueArray{Value(int32_t(1)), Value(5.0f), Value(60.0f), Value(std::vector<int32_t>{master}),
                         Value(std::vector<float>{12.5f}), Value(std::vector<int32_t>{master}),
                         Value(int32_t(master))});
        event("flag_join_game", game::FLAG_JOIN_GAME_MSG_CODE,
              ValueArray{Value(int32_t(master)), Value(true)});
        event("flag_results", game::FLAG_UPDATE_RESULTS_MSG_CODE,
              ValueArray{Value(int32_t(master)), Value(3.0f)});
        event("room_start_time", game::ROOM_START_TIME_MESSAGE_CODE,
              ValueArray{Value(int64_t{638'000'000'000'000'000})}, true);
        event("score_pickup", game::SCORE_PICKUP_MESSAGE_CODE, Ints({world.Views().back()}));
        event("level_up", game::LEVEL_UP_MESSAGE_CODE, Ints({master, 4}));

        // Calls on the first object the joiner knows (an avatar or a score item).
        const int view = world.Views().front();
        const auto call = [&](const std::string& method, ValueArray args) {
            WriteSeed(folder, prefix + "rpc_" + method, w,
                      Record(0, mpp::RpcDelivery{view, method, std::move(args), master}));
        };
        const Value point = mpp::Vector3{1.0f, 0.5f, -2.0f};
        const Value turn = mpp::Quaternion{0.0f, 0.7071f, 0.0f, 0.7071f};
        call("SetPlayerModel", ValueArray{Value(int32_t(3))});
        call("RpcOnLevelUp", {});
        call("RpcSeat", ValueArray{point, turn});
        call("RpcStandUp", ValueArray{point});
        call("RpcSyncEmoji", ValueArray{Value(int32_t(2))});
        call("RpcShowVoiceIcon", ValueArray{Value(true)});
        call("RpcShowAdIcon", ValueArray{Value(true)});
        call("RpcSetTitle", ValueArray{Value(std::string("Ann")), Value(int32_t(7))});
        call("RpcSyncSocial", ValueArray{Value(int32_t(1))});
        call("RpcSpawnExp", ValueArray{Value(int32_t(0)), Value(std::string("#FFAA00")), Value(30.0f)});
        call("RpcSpawnCoins", ValueArray{Value(int32_t(1)), Value(30.0f)});
        call("RpcShowEffect", {});
        call("RpcPayCollector", {});
        call("RpcStartGame", ValueArray{Value(true)});
        call("RpcCaptureFlag", ValueArray{Value(int32_t(master))});
        call("RpcLooseFlag", {});
        call("RpcSpawnFlag", ValueArray{point});

        std::vector<uint8_t> states;
        for (int i = 0; i < 6; ++i) {
            const mpp::ObjectState state{mpp::Vector3{0.3f * static_cast<float>(i), 0.0f, 1.0f},
                                         mpp::Quaternion{0.0f, 0.0f, 0.0f, 1.0f},
                                         ValueArray{Value(1.5f), Value(true), Value(int32_t(0))}};
            const auto r = Record(1, mpp::ObjectStateDelivery{view, state, master});
            states.insert(states.end(), r.begin(), r.end());
        }
        WriteSeed(folder, prefix + "states", w, states);

        WriteSeed(folder, prefix + "avatar_announced", w,
                  Record(0, mpp::ObjectCreated{
                                400,
                                master,
                                "Avatar",
                                {2, 0, 2},
                                {0, 0, 0, 1},
                                ValueArray{Value(int32_t(master)), Value(std::string("0123456789abcdef"))},
                                false,
                                master}));
        WriteSeed(folder, prefix + "score_item_announced", w,
                  Record(0, mpp::ObjectCreated{
                                401, 0, "Score item", {1, 0, 1}, {0, 0, 0, 1}, Value(), true, master}));
        WriteSeed(folder, prefix + "object_removed", w, Record(0, mpp::ObjectRemoved{world.Views().back()}));

        mpp::PlayerRecord stranger;
        stranger.actorNumber = 7;
        stranger.userId = "stranger";
        stranger.nickName = "Stranger";
        stranger.properties = {{"charId", Value(int32_t(5))}, {"level", Value(int32_t(3))}};
        std::vector<uint8_t> visit = Record(0, mpp::PlayerJoined{stranger});
        const auto away = Record(0, mpp::PlayerAwayChanged{7, true});
        const auto left = Record(0, mpp::PlayerLeft{7});
        visit.insert(visit.end(), away.begin(), away.end());
        visit.insert(visit.end(), left.begin(), left.end());
        WriteSeed(folder, prefix + "stranger_visits", w, visit);
        WriteSeed(
            folder, prefix + "properties", w,
            Record(0, mpp::PlayerPropertiesChanged{
                          master, "Ann", {{"charId", Value(int32_t(4))}, {"level", Value(int32_t(9))}}}));
        WriteSeed(folder, prefix + "room_properties", w,
                  Record(0, mpp::RoomPropertiesChanged{{{"map", Value(int32_t(world.Scene()))}}}));
        WriteSeed(folder, prefix + "master_changed", w, Record(0, mpp::MasterChanged{joiner}));
        WriteSeed(folder, prefix + "friends_list", w,
                  Record(0, mpp::FriendsList{{mpp::FriendInfo{"stranger", true, "room"}}}));
        WriteSeed(folder, prefix + "event_refused", w,
                  Record(0, mpp::EventRefused{game::SEND_CHAT_MESSAGE_CODE, 800}));

        platform::VoiceEncoder encoder;
        std::vector<float> tone(platform::VoiceFrameSamples);
        for (std::size_t i = 0; i < tone.size(); ++i) {
            tone[i] = 0.3f * static_cast<float>((i / 40) % 2) - 0.15f;
        }
        std::vector<uint8_t> talk;
        for (uint16_t sequence = 0; sequence < 3; ++sequence) {
            const auto r = Record(
                2, mpp::VoiceDelivery{master, platform::WriteVoicePacket(sequence, encoder.Encode(tone))});
            talk.insert(talk.end(), r.begin(), r.end());
        }
        WriteSeed(folder, prefix + "voice", w, talk);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* folder = std::getenv("ROOM_INPUT_SEEDS")) {
        WriteSeeds(folder);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const int index = data[0] % 2;
    if (!TheWorld(index).Run(std::span(data + 1, size - 1))) {
        WorldSlot(index).reset();
    }
    return 0;
}
