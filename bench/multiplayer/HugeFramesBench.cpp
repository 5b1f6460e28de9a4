// Memory amplification over ENet: hostile peers of plain ENet (its default 32 MiB packet limit, no app
// key; logged in first with --log-in) each send one reliable frame of 32 MiB to the relay program while
// two honest players in a room exchange events. Prints the relay's resident memory before, its peak during
// the flood, and whether the honest players went on.
//
//   mp_huge_frames [--peers 40] [--megabytes 32] [--seconds 10] [--log-in]

#include <enet/enet.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/multiplayer/ChildProcess.h"
#include "bench/multiplayer/InterruptWatch.h"
#include "bench/multiplayer/ServerUnderTest.h"
#include "multiplayer/client/EnetClientTransport.h"
#include "multiplayer/client/IRelayListener.h"
#include "multiplayer/client/RelayClient.h"
#include "multiplayer/protocol/MessageCodec.h"
#include "multiplayer/protocol/UserIdentity.h"

namespace mp::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Handed to each RelayClient as its clock; a steady clock, so a change of the system time cannot
// upset its timing.
int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// An honest player that counts the events it hears.
struct Honest : client::IRelayListener {
    // The listener is registered by address, so the object has to stay where it was built until
    // the destructor removes it.
    explicit Honest(uint16_t port)
        : client(std::make_unique<client::EnetClientTransport>("127.0.0.1", port), SteadyMs) {
        client.AddListener(this);
    }
    ~Honest() override { client.RemoveListener(this); }
    // Counts events whatever their code or sender. In this run only player a raises any, so
    // b.heard can be compared directly with the number a sent.
    void OnEvent(uint8_t, const protocol::Value&, int32_t, bool) override { ++heard; }
    void OnDisconnected(protocol::DisconnectCause) override { dropped = true; }
    client::RelayClient client;
    int heard = 0;
    bool dropped = false;
};

// A hostile peer: a host of its own, as a separate program would have.
struct Hostile {
    // Stays null when ENet cannot create the host; the loops over the hostile peers test it before
    // they use it.
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false;
    // Set once ENet has accepted the huge frame, which limits each peer to one. It does not mean
    // that the relay received it.
    bool sent = false;
    bool disconnected = false;
};

// Pumps service about once a millisecond until done holds or the time is up; 0.5 seconds becomes a
// deadline 500 ms away. Each pass services before it tests, so done sees what has just arrived.
// With a done that is never true it becomes a plain timed loop.
template <class Done>
bool Until(double seconds, Done done, const std::function<void()>& service) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (Clock::now() < deadline) {
        service();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The login of a peer that proves a user id of its own, as any program could.
void LogIn(Hostile& h, size_t index) {
    const std::string secret = "hostile-secret-" + std::to_string(index);
    // The index makes every secret different, and the user id is derived from the secret, so the
    // peers log in as separate users.
    const std::vector<uint8_t> login = protocol::EncodeMessage(protocol::ConnectRequest{
        protocol::kProtocolVersion, protocol::UserIdForSecret(secret), "", secret, ""});
    // Without the no-allocate flag ENet copies the bytes, so the local vector may go away when
    // this returns.
    enet_peer_send(h.peer, 0, enet_packet_create(login.data(), login.size(), ENET_PACKET_FLAG_RELIABLE));
}

// Drains the waiting events of every hostile host without blocking, then lets each connected peer
// send its frame. One thread can thus play all the hostile peers, and the honest players get their
// turn between passes.
void ServiceHostile(std::vector<Hostile>& hostiles, ENetPacket* frame, bool logIn) {
    for (size_t i = 0; i < hostiles.size(); ++i) {
        Hostile& h = hostiles[i];
        ENetEvent event;
        while (h.host && enet_host_service(h.host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                h.connected = true;
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                h.disconnected = true;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
            }
        }
        // A peer that was dropped before it could send stays silent. When ENet refuses the frame,
        // sent stays false and the next pass tries again; a frame above the host's packet limit is
        // refused each time.
        if (h.connected && !h.sent && !h.disconnected) {
            // Login and frame are both reliable and share channel 0, so ENet delivers the login
            // first.
            if (logIn) {
                LogIn(h, i);
            }
            // All peers queue the same packet, which ENet shares by reference count. With 40 peers
            // this process holds one 32 MiB payload instead of 1280 MiB of copies.
            h.sent = enet_peer_send(h.peer, 0, frame) == 0;
        }
    }
}

}  // namespace

int Run(int argc, char** argv) {
    int peers = 40;
    int megabytes = 32;
    double seconds = 10;
    bool logIn = false;
    std::string program = RELAY_PROGRAM;
    CLI::App app{"Relay memory while peers of plain ENet send huge frames"};
    app.add_option("--peers", peers, "hostile peers, each sending one frame");
    app.add_option("--megabytes", megabytes, "size of each frame");
    app.add_option("--seconds", seconds, "how long the flood runs");
    app.add_option("--relay", program, "the relay program");
    app.add_flag("--log-in", logIn, "hostile peers log in before they send");
    CLI11_PARSE(app, argc, argv);

    const std::string logs = std::filesystem::temp_directory_path() / "mp_huge_frames";
    std::filesystem::create_directories(logs);
    ServerPlan plan;
    plan.program = program;
    // Leaves room for the two honest players and eight more: 40 hostile peers give 50.
    plan.peers = peers + 10;
    plan.logDirectory = logs;
    plan.label = "huge-frames";
    ServerUnderTest server(plan);
    if (!server.Start()) {
        return 1;
    }
    const pid_t relay = server.Pids().front();
    const std::string entrance = server.Entrances().front();
    // The port is what follows the last colon, so "host:5055" gives 5055.
    const auto port = static_cast<uint16_t>(std::stoi(entrance.substr(entrance.rfind(':') + 1)));

    Honest a(port);
    Honest b(port);
    const auto serviceHonest = [&] {
        a.client.Service();
        b.client.Service();
    };
    a.client.Connect("honest-a");
    b.client.Connect("honest-b");
    if (!Until(
            10, [&] { return a.client.IsConnectedAndReady() && b.client.IsConnectedAndReady(); },
            serviceHonest)) {
        std::fprintf(stderr, "the honest players did not log in\n");
        return 1;
    }
    protocol::RoomOptions options;
    options.maxPlayers = 16;
    a.client.CreateRoom("huge-frames", options);
    // Player b joins by name, so the room has to exist before its request goes out.
    Until(
        10, [&] { return a.client.InRoom(); }, serviceHonest);
    b.client.JoinRoom("huge-frames");
    if (!Until(
            10, [&] { return b.client.InRoom(); }, serviceHonest)) {
        std::fprintf(stderr, "the honest players did not meet in a room\n");
        return 1;
    }
    // Both readings are taken after the honest players have met, so the cost of their logins and
    // room belongs to the baseline and not to the flood.
    const double before = ResidentMb(relay);
    const double peakBefore = PeakResidentMb(relay);

    enet_initialize();
    // The cast comes before the shift so that the size is computed in size_t: 32 becomes
    // 33,554,432 bytes.
    const std::vector<uint8_t> bytes(static_cast<size_t>(megabytes) << 20, 7);
    ENetPacket* frame = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    ++frame->referenceCount;  // kept until the end, whoever drops it
    std::vector<Hostile> hostiles(static_cast<size_t>(peers));
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    for (Hostile& h : hostiles) {
        // A client host with one peer, three channels and no bandwidth limit. As each hostile peer
        // has its own host, it also has its own socket and its own count of bytes sent.
        h.host = enet_host_create(nullptr, 1, 3, 0, 0);
        // This only starts the handshake; it completes while ServiceHostile pumps the host. If it
        // returns null, connected never becomes true and the null peer is never used.
        h.peer = h.host ? enet_host_connect(h.host, &address, 3, 0) : nullptr;
    }

    double peakDuring = 0;
    int sentByA = 0;
    const auto start = Clock::now();
    auto nextEvent = start;
    // The condition is never true, so the flood lasts the full time. Hostile peers, honest players
    // and the memory reading take turns on this one thread, so the sampled peak can miss a spike
    // between two passes.
    Until(
        seconds, [] { return false; },
        [&] {
            ServiceHostile(hostiles, frame, logIn);
            if (Clock::now() >= nextEvent) {
                a.client.RaiseEvent(
                    60, protocol::Value("still here"));  // not the chat code, which has a flood limit
                ++sentByA;
                // Advances from the planned time and not from now, so a slow pass delays events
                // without losing them: one is made up on each later pass. Ten seconds give about
                // 100 events.
                nextEvent += std::chrono::milliseconds(100);
            }
            serviceHonest();
            peakDuring = std::max(peakDuring, ResidentMb(relay));
        });
    // Gives events still under way up to two seconds to reach b, so that they are not counted as
    // lost. The hostile hosts are no longer serviced here.
    Until(
        2, [&] { return b.heard >= sentByA; }, serviceHonest);

    int connected = 0;
    int sent = 0;
    int dropped = 0;
    double sentMb = 0;  // what the hostile hosts put on the wire, resends included
    for (Hostile& h : hostiles) {
        connected += h.connected;
        sent += h.sent;
        dropped += h.disconnected;
        // Has to be read before the hosts are destroyed below. This is in units of 10^6 bytes
        // while the frame size is in MiB, so one complete 32 MiB frame counts as at least 33.6 MB.
        sentMb += h.host ? h.host->totalSentData / 1e6 : 0;
    }
    std::printf(
        "| peers | frame | connected | frames handed to ENet | hostile bytes sent | hostile peers dropped | "
        "relay RSS before "
        "| relay RSS peak during | relay VmHWM before -> after | honest events heard | honest dropped |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    // The final peak is read while the relay is still running, so this has to come before Stop.
    std::printf(
        "| %d | %d MiB | %d | %d | %.1f MB | %d | %.1f MB | %.1f MB | %.1f -> %.1f MB | %d of %d | %s |\n",
        peers, megabytes, connected, sent, sentMb, dropped, before, peakDuring, peakBefore,
        PeakResidentMb(relay), b.heard, sentByA, a.dropped || b.dropped ? "yes" : "no");
    std::printf("%s; hostile peers %s\n", server.Describe().c_str(), logIn ? "logged in" : "without a login");

    for (Hostile& h : hostiles) {
        if (h.host) {
            enet_host_destroy(h.host);
        }
    }
    // Frees the packet whatever its reference count, so the hosts must go first: destroying them
    // releases the references in their send queues. The extra reference taken above keeps the last
    // of those releases from freeing it early.
    enet_packet_destroy(frame);
    enet_deinitialize();
    server.Stop(5);
    return 0;
}

}  // namespace mp::bench

int main(int argc, char** argv) {
    // Outlives Run, so an interrupt during the set-up or the shutdown is handled too.
    const mp::bench::InterruptWatch interrupts;
    return mp::bench::Run(argc, argv);
}
