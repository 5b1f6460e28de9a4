/*
 * Runs a front relay and its workers in one process, each server on its own thread. Start first
 * binds every server and joins it to the directory, and only then launches the threads, which call
 * Service until _running turns false. Stop clears that flag, joins the threads and then stops the
 * servers from the caller's thread. A relay's index is the same throughout: 0 is the front, and it
 * selects the id, the port offset and the thread name.
 */
#include "multiplayer/server/RelayWorkerPool.h"

#include "multiplayer/server/ThreadName.h"
#include "multiplayer/server/ThreadPriority.h"

namespace mp::server {

namespace {

constexpr int kServiceWaitMs = 5;

std::string PublicHostOf(const RelayWorkerPool::Settings& settings) {
    if (!settings.publicHost.empty()) {
        return settings.publicHost;
    }
    // Bound to every address: the client keeps the host it reached the front at.
    const bool everyAddress = settings.bindAddress == "0.0.0.0" || settings.bindAddress == "::";
    return everyAddress ? "" : settings.bindAddress;
}

// "relay-front", "relay-w3": short enough for the kernel's 15 bytes with many workers.
std::string ThreadNameOf(size_t relay) {
    return relay == 0 ? "relay-front" : "relay-w" + std::to_string(relay);
}

}  // namespace

// The front comes on top of the workers, hence the inclusive bound: node "eu" with 2 workers gives
// "eu-front", "eu-worker-1" and "eu-worker-2".
std::vector<std::string> RelayWorkerPool::RelayIds(const Settings& settings) {
    const std::string prefix = settings.nodeName.empty() ? "" : settings.nodeName + "-";
    std::vector<std::string> ids;
    for (size_t i = 0; i <= settings.workers; ++i) {
        ids.push_back(prefix + (i == 0 ? "front" : "worker-" + std::to_string(i)));
    }
    return ids;
}

RelayWorkerPool::RelayWorkerPool(RelayLimits limits, std::string appKey, IRoomDirectory& directory,
                                 SinkFor sinkFor)
    : _limits(limits), _appKey(std::move(appKey)), _directory(directory), _sinkFor(std::move(sinkFor)) {}

RelayWorkerPool::~RelayWorkerPool() {
    Stop();
}

bool RelayWorkerPool::Start(const Settings& settings, PassObserver observer) {
    // A running pool is not started twice; Stop empties _relays, so a new Start is possible after
    // it or after a failed one.
    if (!_relays.empty()) {
        return false;
    }
    const std::string publicHost = PublicHostOf(settings);
    std::vector<std::string> ids = RelayIds(settings);
    for (size_t i = 0; i < ids.size(); ++i) {
        std::string& id = ids[i];
        auto server =
            std::make_unique<EnetRelayServer>(_limits, _appKey, _sinkFor ? _sinkFor(id) : LogSink{});
        // Front port 7000 with 2 workers takes 7000, 7001 and 7002. The front port plus the worker
        // count must stay within 65535, or the cast wraps.
        const uint16_t port = settings.frontPort == 0 ? 0 : static_cast<uint16_t>(settings.frontPort + i);
        if (!server->Start(settings.bindAddress, port)) {
            Stop();
            return false;
        }
        if (i == 0) {
            server->PacePasses(settings.frontLeastPass);
        }
        DirectoryMembership membership;
        membership.directory = &_directory;
        // The port is read back from the started server, since with a configured port of 0 the
        // real one is known only after binding. The id is copied here, before it is moved into the
        // Relay below.
        membership.host = DirectoryHost{id, publicHost + ":" + std::to_string(server->Port()), 0, i != 0};
        membership.hostTtlMs = settings.hostTtlMs;
        membership.heartbeatIntervalMs = settings.heartbeatIntervalMs;
        server->JoinDirectory(std::move(membership));
        _relays.push_back(Relay{std::move(id), std::move(server), {}});
    }
    // Set before any thread exists, or a loop could see false and end at once.
    _running = true;
    for (size_t i = 0; i < _relays.size(); ++i) {
        // The observer and the nice steps are captured by value because the threads outlive this
        // call and its parameters.
        _relays[i].thread = std::thread([this, i, observer, frontNiceSteps = settings.frontNiceSteps] {
            NameThisThread(ThreadNameOf(i));
            if (i == 0) {
                LowerThisThreadsPriority(frontNiceSteps);
            }
            EnetRelayServer& server = *_relays[i].server;
            while (_running) {
                const int64_t workMicros = server.Service(kServiceWaitMs);
                if (observer) {
                    observer(i, server, workMicros);
                }
            }
        });
    }
    return true;
}

// Every loop stops first; then the workers, and last the front, tell their peers and close.
void RelayWorkerPool::Stop() {
    // The loops read the flag between passes, so each join waits for the pass under way. Calling
    // this from a relay's own thread, such as from the observer, would make that thread join
    // itself.
    _running = false;
    for (Relay& relay : _relays) {
        // Not joinable when Start failed while binding, before any thread was launched.
        if (relay.thread.joinable()) {
            relay.thread.join();
        }
    }
    for (auto it = _relays.rbegin(); it != _relays.rend(); ++it) {
        it->server->Stop();
    }
    _relays.clear();
}

}  // namespace mp::server
