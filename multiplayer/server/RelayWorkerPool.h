#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "multiplayer/protocol/LogSink.h"
#include "multiplayer/server/DirectoryMembership.h"
#include "multiplayer/server/EnetRelayServer.h"
#include "multiplayer/server/IRoomDirectory.h"
#include "multiplayer/server/RelayLimits.h"

namespace mp::server {

// One relay process past one core: a front that takes every login and answers the lobby, and
// workers that host the rooms. Each is an EnetRelayServer with its own core, ENet host, port and
// thread, so no lock is taken per message; they meet only in the room directory.
class RelayWorkerPool {
public:
    struct Settings {
        std::string bindAddress = "127.0.0.1";
        uint16_t frontPort = 0;  // 0: any free port for the front and for every worker
        size_t workers = 1;      // workers take the ports after the front's
        // Where clients reach the workers; empty: the bind address, or, bound to every address, the
        // host the client reached the front at.
        std::string publicHost;
        std::string nodeName;  // prefix of the relays' ids, unique per process sharing a directory
        int64_t hostTtlMs =
            DirectoryMembership{}.hostTtlMs;  // the directory forgets a relay silent this long
        int64_t heartbeatIntervalMs = DirectoryMembership{}.heartbeatIntervalMs;
        // The front serves its logins and lobby at most this often (see EnetRelayServer::PacePasses).
        std::chrono::microseconds frontLeastPass{4000};
        // Nice steps of the front's thread over the workers': refusing a crowd of newcomers or serving a
        // full lobby never takes the processor from the rooms when the two compete for it.
        int frontNiceSteps = 10;
    };
    // The log sink of the relay of that id ("front", "worker-1", ...); each is called from its own
    // relay's thread.
    using SinkFor = std::function<LogSink(const std::string& relayId)>;
    // After every pass of a relay's loop, on its thread: 0 is the front, 1.. the workers.
    using PassObserver = std::function<void(size_t relay, const EnetRelayServer& server, int64_t workMicros)>;

    RelayWorkerPool(RelayLimits limits, std::string appKey, IRoomDirectory& directory, SinkFor sinkFor);
    ~RelayWorkerPool();
    RelayWorkerPool(const RelayWorkerPool&) = delete;
    RelayWorkerPool& operator=(const RelayWorkerPool&) = delete;

    // The ids of the relays settings make, the front first: "front", "worker-1", ... after the node name.
    static std::vector<std::string> RelayIds(const Settings& settings);

    // Binds every relay and starts their threads; false, with nothing left running, when one cannot bind.
    bool Start(const Settings& settings, PassObserver observer = {});
    // Tells every peer the service stops, joins the threads and closes the sockets.
    void Stop();

    size_t RelayCount() const { return _relays.size(); }
    uint16_t Port(size_t relay) const { return _relays.at(relay).server->Port(); }
    const std::string& RelayId(size_t relay) const { return _relays.at(relay).id; }

private:
    struct Relay {
        std::string id;
        std::unique_ptr<EnetRelayServer> server;
        std::thread thread;
    };

    RelayLimits _limits;
    std::string _appKey;
    IRoomDirectory& _directory;
    SinkFor _sinkFor;
    std::vector<Relay> _relays;  // the front first
    std::atomic<bool> _running{false};
};

}  // namespace mp::server
