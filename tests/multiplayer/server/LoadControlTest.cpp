// The relay's rules under more load than it carries, with the time given by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "multiplayer/server/AddressGate.h"
#include "multiplayer/server/InProcessRoomDirectory.h"
#include "multiplayer/server/InboundShare.h"
#include "multiplayer/server/LobbyMatch.h"
#include "multiplayer/server/LoopLoadMeter.h"
#include "multiplayer/server/RoomAdmission.h"
#include "tests/multiplayer/RelayHarness.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::server;
using namespace mp::test;

namespace {

constexpr uint32_t kStorm = 0x0100007f;  // 127.0.0.1 as ENet holds it
constexpr uint32_t kNeighbour = 0x0200007f;

using Verdict = AddressGate::Verdict;

// Admits count connections from address at nowMs and returns how many passed.
int Passed(AddressGate& gate, uint32_t address, int count, int64_t nowMs) {
    int passed = 0;
    for (int i = 0; i < count; ++i) {
        passed += gate.Admit(address, nowMs).verdict == Verdict::Admitted ? 1 : 0;
    }
    return passed;
}

// Lets every slot send its frames of the window, round after round as a loop would see them, and
// returns how many of each passed.
std::vector<uint32_t> Window(InboundShare& share, const std::vector<std::pair<uint32_t, Channel>>& sends) {
    std::vector<uint32_t> passed(sends.size(), 0);
    std::vector<uint32_t> left(sends.size());
    for (size_t i = 0; i < sends.size(); ++i) {
        left[i] = sends[i].first;
    }
    for (bool any = true; any;) {
        any = false;
        for (size_t i = 0; i < sends.size(); ++i) {
            if (left[i] > 0) {
                --left[i];
                any = true;
                passed[i] += share.Admit(i, sends[i].second) ? 1 : 0;
            }
        }
    }
    return passed;
}

}  // namespace

TEST(AddressGate, ABurstPassesThenNewConnectionsFromOneAddressAreRationedAndOthersAreUntouched) {
    LoadLimits limits;
    limits.newConnectionBurst = 16;
    limits.newConnectionsPerSecondPerAddress = 4;
    AddressGate gate(limits);
    EXPECT_EQ(Passed(gate, kStorm, 4000, 0), 16) << "a storm from one address gets only its burst";
    const AddressGate::Decision next = gate.Admit(kStorm, 0);
    EXPECT_EQ(next.verdict, Verdict::TooFast);
    EXPECT_EQ(next.retryAfterMs, 250);
    EXPECT_EQ(Passed(gate, kNeighbour, 3, 0), 3) << "a new player elsewhere still enters";
    EXPECT_EQ(Passed(gate, kStorm, 100, 1000), 4) << "four a second refill";
    gate.Prune(10000);
    EXPECT_EQ(gate.TrackedAddresses(), 0u) << "addresses with nothing to remember are forgotten";
}

TEST(AddressGate, AKickedAddressIsRefusedForAWhileThatDoublesWithRepeatsUpToTheMost) {
    LoadLimits limits;
    limits.kickRefusalMs = 10000;
    limits.kickRefusalMaxMs = 30000;
    limits.kickMemoryMs = 3600000;
    AddressGate gate(limits);
    struct Step {
        int64_t kickAtMs;
        int64_t refusedMs;
    };
    int64_t now = 0;
    for (const Step step : {Step{0, 10000}, Step{20000, 20000}, Step{60000, 30000}, Step{100000, 30000}}) {
        SCOPED_TRACE(step.kickAtMs);
        now = step.kickAtMs;
        gate.OnKicked(kStorm, now);
        const AddressGate::Decision quick = gate.Admit(kStorm, now + 100);
        EXPECT_EQ(quick.verdict, Verdict::Refused) << "a quick reconnect is refused";
        EXPECT_EQ(quick.retryAfterMs, step.refusedMs - 100);
        EXPECT_EQ(gate.Admit(kStorm, now + step.refusedMs).verdict, Verdict::Admitted);
    }
    EXPECT_EQ(gate.Admit(kNeighbour, now).verdict, Verdict::Admitted);
    gate.OnKicked(kStorm, now + limits.kickMemoryMs + 1);
    EXPECT_EQ(gate.Admit(kStorm, now + limits.kickMemoryMs + 10001).verdict, Verdict::Admitted)
        << "after an hour without kicks the repeats are forgotten";

    limits.kickRefusalMs = 0;
    AddressGate lenient(limits);
    lenient.OnKicked(kStorm, 0);
    EXPECT_EQ(lenient.Admit(kStorm, 1).verdict, Verdict::Admitted) << "0 turns the refusal off";
}

TEST(InboundShare, LightSendersKeepAllTheirFramesWhileHeavyOnesShareTheRest) {
    InboundShare share(8);
    // Slots 0-3 are honest players (a few events and states a window), 4-7 send as much as they may.
    const std::vector<std::pair<uint32_t, Channel>> sends = {
        {3, Channel::Reliable},   {3, Channel::Reliable},   {3, Channel::State},   {3, Channel::State},
        {150, Channel::Reliable}, {150, Channel::Reliable}, {150, Channel::State}, {40, Channel::Reliable}};
    share.StartWindow(0, false);
    EXPECT_EQ(Window(share, sends), (std::vector<uint32_t>{3, 3, 3, 3, 150, 150, 150, 40}))
        << "with the loop in time all pass";

    share.StartWindow(300, false);  // the loop is behind: 300 frames for everybody
    EXPECT_EQ(share.Share(), 82u) << "(300 - 12 - 40) over the three heavy senders, rounded down";
    EXPECT_EQ(Window(share, sends), (std::vector<uint32_t>{3, 3, 3, 3, 82, 82, 41, 40}))
        << "the light ones pass whole; a heavy sender's states get half its share";

    share.StartWindow(300, true);
    const std::vector<uint32_t> shed = Window(share, sends);
    EXPECT_EQ(shed[0], 3u) << "reliable events are not thinned";
    EXPECT_EQ(shed[2], 2u) << "every second state is dropped while shedding";
    EXPECT_GT(share.DroppedStates(), 0u);
    EXPECT_GT(share.DroppedOthers(), 0u);

    share.Forget(4);
    share.StartWindow(300, false);
    EXPECT_EQ(share.Share(), 124u) << "a new peer in a slot does not inherit the old one's demand";
}

namespace {

// One pass a 10 ms until a window closes, each pass doing what is given.
void RunWindow(LoopLoadMeter& meter, int64_t& now, const LoopPass& pass) {
    for (bool closed = false; !closed;) {
        now += 10;
        closed = meter.Record(pass, now);
    }
}

}  // namespace

TEST(LoopLoadMeter, PastItsBudgetTheLoopTakesNoRoomsAtItsCapacityItSharesThenShedsAndRecoversOnlyWellUnder) {
    LoadLimits limits;
    limits.loopBudget = 0.5;
    LoopLoadMeter meter(limits);
    int64_t now = 0;
    auto run = [&](int64_t busyMicros) { RunWindow(meter, now, {busyMicros, 10, 10, 10}); };
    run(1000);  // 10 % of the time
    EXPECT_EQ(meter.Level(), LoadLevel::Normal);
    run(6000);  // 60 %: past the budget, short of capacity
    EXPECT_EQ(meter.Level(), LoadLevel::Busy);
    EXPECT_EQ(meter.FrameCapacity(), 0u) << "nothing is dropped before the loop is at its capacity";
    run(4500);
    EXPECT_EQ(meter.Level(), LoadLevel::Busy) << "just under the budget: not yet recovered";
    run(9800);  // no time left to wait for traffic
    EXPECT_EQ(meter.Level(), LoadLevel::Behind);
    EXPECT_NEAR(meter.Load(), 1.03, 0.01);
    EXPECT_GT(meter.FrameCapacity(), 0u);
    run(9800);
    EXPECT_EQ(meter.Level(), LoadLevel::Shedding) << "still behind after refusing rooms and sharing";
    run(8500);
    EXPECT_EQ(meter.Level(), LoadLevel::Shedding) << "just under capacity: not yet recovered";
    run(6000);
    EXPECT_EQ(meter.Level(), LoadLevel::Busy);
    for (int window = 1; window < 8; ++window) {
        run(3000);
        EXPECT_EQ(meter.Level(), LoadLevel::Busy) << "calm for " << window << " windows: rooms wait yet";
    }
    run(3000);
    EXPECT_EQ(meter.Level(), LoadLevel::Normal) << "two seconds calm";
}

TEST(LoopLoadMeter, AConfiguredInboundBudgetCountsWhatArrivesNotWhatWasLetThrough) {
    LoadLimits limits;
    limits.inboundFramesPerSecond = 400;  // 100 a window
    LoopLoadMeter meter(limits);
    int64_t now = 0;
    RunWindow(meter, now, {10, 6, 4, 4});  // about 150 arrive in the window, 100 are let through
    EXPECT_EQ(meter.Level(), LoadLevel::Behind);
    EXPECT_EQ(meter.FrameCapacity(), 100u);
    EXPECT_NEAR(meter.Load(), 1.5, 0.1);
}

// The cost of a room is its fan-out: a few frames in, sixteen out for each.
TEST(LoopLoadMeter, AConfiguredOutboundBudgetCountsDeliveriesWhereFewFramesArrive) {
    LoadLimits limits;
    limits.inboundFramesPerSecond = 1000;       // 250 a window: far from it
    limits.outboundDeliveriesPerSecond = 4000;  // 1000 a window
    LoopLoadMeter meter(limits);
    int64_t now = 0;
    RunWindow(meter, now, {10, 2, 2, 32});  // 50 in, 800 out a window
    EXPECT_EQ(meter.Level(), LoadLevel::Busy) << "at the default budget of 0.7";
    EXPECT_EQ(meter.FrameCapacity(), 0u);
    RunWindow(meter, now, {10, 2, 2, 48});  // 1200 out
    EXPECT_EQ(meter.Level(), LoadLevel::Behind);
    EXPECT_LT(meter.FrameCapacity(), 50u) << "fewer frames in, so that fewer go out";
}

// 1,280 players in 80 rooms at half the loop's capacity once took 34 new rooms in under two seconds,
// before the load of the first had shown, and the loop fell behind.
TEST(RoomAdmission, RoomsStillFillingCountAtAnAverageRoomsCostUntilTheyHaveSettled) {
    RoomAdmission admission(0.7, 0.01);
    admission.OnLoad(0.5, 0);
    size_t rooms = 80;
    int taken = 0;
    for (; admission.HasRoom(rooms, 100); ++rooms, ++taken) {
        admission.OnRoomOpened(100);
    }
    EXPECT_EQ(taken, 32) << "0.5 x (1 + 32 / 80) = 0.7: the budget";
    EXPECT_EQ(admission.RoomCapacity(rooms, 100), rooms) << "a directory stops placing where the relay stops";
    EXPECT_FALSE(admission.HasRoom(rooms, 100 + RoomAdmission::kFillMs - 1));
    admission.OnLoad(0.55, 100 + RoomAdmission::kFillMs);
    EXPECT_NEAR(admission.ProjectedLoad(rooms, 100 + RoomAdmission::kFillMs), 0.55, 1e-9)
        << "settled, the rooms count in the measured load alone";
    EXPECT_TRUE(admission.HasRoom(rooms, 100 + RoomAdmission::kFillMs));
}

// A fresh relay, or one whose rooms all went, had no settled room to judge a room's cost by: it
// counted a burst of new rooms as free and told the directory it could take any number of them.
TEST(RoomAdmission, WithNoSettledRoomToJudgeByNewRoomsCountAtTheSetCostUntilTheirsShows) {
    RoomAdmission fresh(0.7, 0.01);
    fresh.OnLoad(0.025, 0);
    EXPECT_EQ(fresh.RoomCapacity(0, 0), 68u) << "0.025 + 67 x 0.01 is under the budget, 68 rooms reach it";
    size_t rooms = 0;
    for (; fresh.HasRoom(rooms, 10); ++rooms) {
        fresh.OnRoomOpened(10);
    }
    EXPECT_EQ(rooms, 68u) << "the relay stops where the directory does";
    fresh.OnLoad(0.3, 10 + RoomAdmission::kFillMs);
    EXPECT_EQ(fresh.RoomCapacity(rooms, 10 + RoomAdmission::kFillMs), 159u)
        << "settled, the rooms' own cost rules: 0.3 x 159 / 68 reaches the budget";

    RoomAdmission unseen(0.7, 0.03);
    unseen.OnLoad(0, 0);
    EXPECT_EQ(unseen.RoomCapacity(10, RoomAdmission::kFillMs), 34u)
        << "settled rooms the meter sees no load of tell nothing either";
    unseen.OnLoad(0.75, 0);
    EXPECT_EQ(unseen.RoomCapacity(0, 0), 0u) << "past the budget, no room";
}

// worker-1 in the directory with ten settled rooms at half its loop's capacity, a heartbeat after.
void JoinWithTenSettledRoomsAtHalfLoad(RelayHarness& h, server::InProcessRoomDirectory& directory) {
    server::DirectoryMembership membership;
    membership.directory = &directory;
    membership.host = {"worker-1", "127.0.0.1:6001", 0, true};
    membership.heartbeatIntervalMs = 100;
    h.core.JoinDirectory(membership);
    for (int map = 0; map < 10; ++map) {
        ASSERT_TRUE(h.InLocation("player" + std::to_string(map), 100 + map)->InRoom());
    }
    h.now += RoomAdmission::kFillMs;
    h.core.SetLoopLoad(0.5, h.now);
    h.Settle(10);
}

// A burst of rooms placed on a worker by fronts (of its own process or of other nodes) counted nothing
// there until their creators arrived, so the burst overfilled a worker near its budget, and one at its
// most rooms took rooms its creators were then refused.
TEST(RelayCoreWithDirectory, RoomsPlacedOnARelayCountAgainstItBeforeTheirCreatorsArrive) {
    struct Case {
        const char* name;
        size_t maxRooms;
        int placed;
    };
    const Case cases[] = {
        {"the budget: 0.5 x 14 / 10 = 0.7", 1000, 4},
        {"the relay's most rooms", 12, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server::RelayLimits limits;
        limits.maxRooms = c.maxRooms;
        RelayHarness h(limits);
        server::InProcessRoomDirectory directory{[&h] { return h.now; }};
        ASSERT_NO_FATAL_FAILURE(JoinWithTenSettledRoomsAtHalfLoad(h, directory));

        int placed = 0;
        for (int i = 0; i < 10; ++i) {
            const std::optional<server::DirectoryHost> host = directory.LeastLoadedHost();
            if (!host) {
                break;
            }
            ASSERT_EQ(host->id, "worker-1");
            ASSERT_TRUE(directory.ClaimRoom(
                server::DirectoryEntryOf("placed-" + std::to_string(i), "worker-1", LocationRoom(1), 1)));
            ++placed;
        }
        EXPECT_EQ(placed, c.placed);
        TestClient& late = h.Connected("late");
        late->CreateRoom("", LocationRoom(2));
        h.Settle();
        EXPECT_TRUE(late.recorder.Saw("createFailed:server full"));
    }
}

// A fresh relay reported no bound of its own to the directory, so a burst of placements from fronts
// took rooms up to its most rooms before any of them had shown its cost.
TEST(RelayCoreWithDirectory, ABurstOfPlacementsOnAFreshRelayStopsAtItsCapacityThenGoesElsewhere) {
    RelayHarness h;
    server::InProcessRoomDirectory directory{[&h] { return h.now; }};
    server::DirectoryMembership membership;
    membership.directory = &directory;
    membership.host = {"worker-1", "127.0.0.1:6001", 0, true};
    h.core.SetLoopLoad(0.025, h.now);
    h.core.JoinDirectory(membership);
    directory.Heartbeat({"worker-2", "127.0.0.1:6002", 0, true, 5}, 60000);

    std::map<std::string, int> placed;
    for (int i = 0; i < 100; ++i) {
        const std::optional<server::DirectoryHost> host = directory.LeastLoadedHost();
        if (!host) {
            break;
        }
        ASSERT_TRUE(directory.ClaimRoom(
            server::DirectoryEntryOf("placed-" + std::to_string(i), host->id, LocationRoom(1), 1)));
        ++placed[host->id];
    }
    EXPECT_EQ(placed["worker-1"], 68) << "0.025 + 67 x 0.01 is within the 0.7 budget";
    EXPECT_EQ(placed["worker-2"], 5) << "the rest went to the other host while it had room";
    TestClient& late = h.Connected("late");
    late->CreateRoom("", LocationRoom(2));
    h.Settle();
    EXPECT_TRUE(late.recorder.Saw("createFailed:server full"));
}

namespace {

struct RacedDirectory : server::InProcessRoomDirectory {
    using InProcessRoomDirectory::InProcessRoomDirectory;
    std::function<void()> rival;  // another front's claim, between this front's two calls
    bool ClaimRoom(const server::DirectoryRoom& room) override {
        if (auto claimFirst = std::exchange(rival, nullptr)) {
            claimFirst();
        }
        return InProcessRoomDirectory::ClaimRoom(room);
    }
};

}  // namespace

// Two fronts that asked for the least loaded host at once both placed a room on it, one past its
// capacity: the claim checks the capacity too, and the front that came second draws another host.
TEST(RelayCoreWithDirectory, OfTwoPlacementsAtOnceOnAHostWithRoomForOneTheSecondGoesElsewhere) {
    RelayHarness h;
    RacedDirectory directory{[&h] { return h.now; }};
    ASSERT_NO_FATAL_FAILURE(JoinWithTenSettledRoomsAtHalfLoad(h, directory));  // 14 rooms within the budget
    directory.Heartbeat({"worker-2", "127.0.0.1:6002", 0, true, 15}, 60000);
    auto place = [&](const std::string& name, const std::string& host) {
        return directory.InProcessRoomDirectory::ClaimRoom(
            server::DirectoryEntryOf(name, host, LocationRoom(1), 1));
    };
    for (int i = 0; i < 14; ++i) {
        ASSERT_TRUE(place("w2-" + std::to_string(i), "worker-2"));
    }
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(place("w1-" + std::to_string(i), "worker-1"));
    }
    directory.rival = [&] { ASSERT_TRUE(place("rival", "worker-1")); };
    TestClient& late = h.Connected("late");
    late->CreateRoom("", LocationRoom(2));
    h.Settle();
    std::map<std::string, size_t> rooms = directory.RoomsPerHost();
    EXPECT_EQ(rooms["worker-1"], 14u) << "at its capacity, not past it";
    EXPECT_EQ(rooms["worker-2"], 15u) << "the placement that came second";
}

// A room created by name whose host's last slot another front took between choice and claim was
// refused as "name taken" although no room had the name.
TEST(RelayCoreWithDirectory, ANamedCreateThatLosesItsHostToAnotherFrontTriesTheNextHostUnderTheSameName) {
    struct Case {
        const char* name;
        int worker2Rooms;         // of its 15
        bool rivalTakesLastSlot;  // on worker-1, between the choice of host and the claim
        bool meetingOnWorker2;    // a room of that name exists already
        const char* refusal;      // empty: created
    };
    const Case cases[] = {
        {"another host has room", 14, true, false, ""},
        {"no host has room left", 15, true, false, "createFailed:server full"},
        {"the name is in use", 13, false, true, "createFailed:room name taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayHarness h;
        RacedDirectory directory{[&h] { return h.now; }};
        ASSERT_NO_FATAL_FAILURE(JoinWithTenSettledRoomsAtHalfLoad(h, directory));  // room for 14
        directory.Heartbeat({"worker-2", "127.0.0.1:6002", 0, true, 15}, 60000);
        auto place = [&](const std::string& name, const std::string& host) {
            return directory.InProcessRoomDirectory::ClaimRoom(
                server::DirectoryEntryOf(name, host, LocationRoom(1), 1));
        };
        for (int i = 0; i < c.worker2Rooms; ++i) {
            ASSERT_TRUE(
                place(c.meetingOnWorker2 && i == 0 ? "meeting" : "w2-" + std::to_string(i), "worker-2"));
        }
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(place("w1-" + std::to_string(i), "worker-1"));
        }
        if (c.rivalTakesLastSlot) {
            directory.rival = [&] { ASSERT_TRUE(place("rival", "worker-1")); };
        }
        TestClient& late = h.Connected("late");
        late->CreateRoom("meeting", LocationRoom(2));
        h.Settle();
        if (*c.refusal != '\0') {
            EXPECT_TRUE(late.recorder.Saw(c.refusal));
            continue;
        }
        EXPECT_TRUE(std::none_of(late.recorder.calls.begin(), late.recorder.calls.end(),
                                 [](const std::string& call) { return call.starts_with("createFailed"); }));
        const std::optional<server::DirectoryRoom> meeting = directory.FindRoom("meeting");
        ASSERT_TRUE(meeting.has_value());
        EXPECT_EQ(meeting->hostId, "worker-2");
    }
}

TEST(RelayCore, SilenceIsNotCountedWhileTheLoopIsBehindNorForAWhileAfter) {
    server::RelayLimits limits;
    limits.rejoinWindowMs = 0;
    RelayHarness h(limits);
    TestClient& a = h.InLocation("a", 1);
    TestClient& quiet = h.InLocation("quiet", 1);
    quiet.frozen = true;             // its frames would wait unread in the relay's socket
    for (int i = 0; i < 750; ++i) {  // 12 s, past the 10 s time-out
        h.core.SetLoopBehind(true, h.now);
        h.Step();
    }
    EXPECT_FALSE(a.recorder.Saw("playerLeft:2")) << "the relay, not the player, was late";
    h.core.SetLoopBehind(false, h.now);
    for (int i = 0; i < 560; ++i) {  // 9 s after catching up
        h.Step();
    }
    EXPECT_FALSE(a.recorder.Saw("playerLeft:2"));
    for (int i = 0; i < 120; ++i) {
        h.Step();
    }
    EXPECT_TRUE(a.recorder.Saw("playerLeft:2")) << "a real silence still ends the link";
}

TEST(RelayCore, NewRoomsAreRefusedAsServerFullWhileTheLoopIsBusyAndExistingRoomsTakeJoiners) {
    RelayHarness h;
    TestClient& first = h.InLocation("first", 1);
    h.core.SetBusy(true, h.now);
    TestClient& joiner = h.InLocation("joiner", 1);
    EXPECT_EQ(joiner->CurrentRoom().name, first->CurrentRoom().name);
    TestClient& late = h.Connected("late");
    late->CreateRoom("", LocationRoom(2));
    h.Settle();
    EXPECT_TRUE(late.recorder.Saw("createFailed:server full"));
    EXPECT_EQ(h.core.RoomCount(), 1u);
    h.core.SetBusy(false, h.now);
    late->CreateRoom("", LocationRoom(2));
    h.Settle();
    EXPECT_TRUE(late->InRoom());
}

// With workers a busy one no longer takes rooms: the directory places them on another, and only when
// every host is busy is the answer "server full".
TEST(RelayCoreWithDirectory, ABusyRelayTakesNoNewRoomsAndTheDirectoryPlacesThemElsewhere) {
    RelayHarness h;
    server::InProcessRoomDirectory directory{[&h] { return h.now; }};
    server::DirectoryMembership membership;
    membership.directory = &directory;
    membership.host = {"worker-1", "127.0.0.1:6001", 0, true};
    h.core.JoinDirectory(membership);
    directory.Heartbeat({"worker-2", "127.0.0.1:6002", 0, true}, 60000);
    directory.Heartbeat({"worker-3", "127.0.0.1:6003", 0, true}, 60000);
    for (const char* room : {"w2-a", "w2-b", "w3-a", "w3-b"}) {
        directory.ClaimRoom({room, std::string("worker-") + room[1], {}, true, true, 16, 1, 0});
    }
    TestClient& first = h.InLocation("first", 1);
    ASSERT_TRUE(first->InRoom());
    auto placedOn = [&] {
        std::optional<server::DirectoryHost> host = directory.LeastLoadedHost();
        return host ? host->id : std::string("none");
    };
    EXPECT_EQ(placedOn(), "worker-1") << "in time, the worker with the fewest rooms";

    h.core.SetBusy(true, h.now);
    EXPECT_EQ(placedOn(), "worker-2") << "the busy worker is passed over at once, not at its next heartbeat";
    directory.Heartbeat({"worker-2", "127.0.0.1:6002", 0, false}, 60000);
    directory.Heartbeat({"worker-3", "127.0.0.1:6003", 0, false}, 60000);
    TestClient& late = h.Connected("late");
    late->CreateRoom("", LocationRoom(2));
    h.Settle();
    EXPECT_TRUE(late.recorder.Saw("createFailed:server full")) << "every host is busy";

    h.core.SetBusy(false, h.now);
    EXPECT_EQ(placedOn(), "worker-1") << "within its budget again, it takes rooms at once";
}
