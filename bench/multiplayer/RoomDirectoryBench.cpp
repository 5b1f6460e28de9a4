// What a room operation costs in each room directory: in the relay's process, and in a Redis on
// loopback shared by nodes. A lobby of 255 rooms of 16 (one ENet host's worth), most of them full.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "multiplayer/server/InProcessRoomDirectory.h"
#include "multiplayer/server/redis/RedisRoomDirectory.h"
#include "tests/support/RedisServerProcess.h"

using namespace mp::protocol;
using namespace mp::server;

namespace {

constexpr int kRooms = 255;
constexpr int64_t kTtlMs = 60000;

// Every room full but the newest, so a random join looks at every room before it finds its place.
void FillLobby(IRoomDirectory& directory) {
    directory.Heartbeat({"node/w1", "127.0.0.1:6001", 0, true}, kTtlMs);
    for (int i = 0; i < kRooms; ++i) {
        const uint8_t taken = i + 1 < kRooms ? 16 : 1;
        directory.ClaimRoom(
            {"room-" + std::to_string(i), "node/w1", {{"map", Value(i % 8)}}, true, true, 16, taken, 0});
    }
    for (int i = 0; i < 4000; ++i) {
        directory.SetPresence("user-" + std::to_string(i), "node/w1", "room-" + std::to_string(i % kRooms));
    }
}

// Both directories, filled once for every benchmark of the run.
struct Directories {
    Directories() {
        FillLobby(inProcess);
        redis.Start();
        RedisEndpoint endpoint;
        endpoint.port = redis.Port();
        shared = std::make_unique<RedisRoomDirectory>(endpoint, mp::LogSink{});
        FillLobby(*shared);
    }
    InProcessRoomDirectory inProcess;
    testsupport::RedisServerProcess redis;
    std::unique_ptr<RedisRoomDirectory> shared;
};

IRoomDirectory& Directory(bool redis) {
    static Directories directories;
    return redis ? static_cast<IRoomDirectory&>(*directories.shared) : directories.inProcess;
}

void ReserveAndRelease(benchmark::State& state) {
    IRoomDirectory& directory = Directory(state.range(0) == 1);
    const std::string last = "room-" + std::to_string(kRooms - 1);
    const Properties expected{{"map", Value((kRooms - 1) % 8)}};
    for (auto _ : state) {
        Reservation r = directory.ReserveRandom(expected, 16);
        benchmark::DoNotOptimize(r);
        directory.ReleasePlace(last);
    }
    state.SetLabel(state.range(0) == 1 ? "redis" : "in-process");
}
BENCHMARK(ReserveAndRelease)->Arg(0)->Arg(1);

// A host's heartbeat renews all its rooms and players in Redis.
void Heartbeat(benchmark::State& state) {
    IRoomDirectory& directory = Directory(state.range(0) == 1);
    for (auto _ : state) {
        directory.Heartbeat({"node/w1", "127.0.0.1:6001", 0, true}, kTtlMs);
    }
    state.SetLabel(state.range(0) == 1 ? "redis, 255 rooms, 4000 players" : "in-process");
}
BENCHMARK(Heartbeat)->Arg(0)->Arg(1);

void FindFriends(benchmark::State& state) {
    IRoomDirectory& directory = Directory(state.range(0) == 1);
    std::vector<std::string> friends;
    for (int i = 0; i < 50; ++i) {
        friends.push_back("user-" + std::to_string(i * 7));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(directory.FindPresence(friends));
    }
    state.SetLabel(state.range(0) == 1 ? "redis, 50 friends" : "in-process, 50 friends");
}
BENCHMARK(FindFriends)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
