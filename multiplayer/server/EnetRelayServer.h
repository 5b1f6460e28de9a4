#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>

#include "multiplayer/protocol/LogSink.h"
#include "multiplayer/server/AddressGate.h"
#include "multiplayer/server/HandshakeReaper.h"
#include "multiplayer/server/IRelayOutput.h"
#include "multiplayer/server/InboundShare.h"
#include "multiplayer/server/LoopLoadMeter.h"
#include "multiplayer/server/PeerTimeoutRelief.h"
#include "multiplayer/server/RelayCore.h"
#include "multiplayer/server/RelayLimits.h"
#include "multiplayer/server/ShedCounts.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetEvent ENetEvent;

namespace mp::server {

// The relay core on ENet over UDP: channel 0 reliable ordered (events, calls, rooms), channel 1
// unreliable sequenced (object state), channel 2 unreliable sequenced (voice).
//
// Either the owner calls Service() in its own loop, or RunOnThread() serves it from a thread of its
// own until Stop(). The log sink is called from whichever thread serves, so it must be safe there.
class EnetRelayServer : private IRelayOutput {
public:
    using Clock = std::function<int64_t()>;  // monotonic milliseconds; empty: the steady clock

    EnetRelayServer(RelayLimits limits, std::string appKey, LogSink log, Clock clock = {});
    ~EnetRelayServer() override;
    EnetRelayServer(const EnetRelayServer&) = delete;
    EnetRelayServer& operator=(const EnetRelayServer&) = delete;

    // Binds bindAddress:port (port 0: any free port, see Port()). False, with a log line, on failure.
    bool Start(const std::string& bindAddress, uint16_t port);
    // Serves the network, waiting at most timeoutMs for traffic (and, with timeoutMs > 0, until the
    // least pass time since the last pass is over), then ticks the core and flushes. Returns the
    // microseconds of work: the whole pass less its waits.
    int64_t Service(int timeoutMs);
    // A loop whose latency matters little (the front's logins and lobby) serves what arrived within
    // this time together: ENet walks every peer twice a pass, a lobby of thousands of peers included.
    void PacePasses(std::chrono::microseconds leastPass) { _leastPass = leastPass; }
    bool RunOnThread();
    // Before serving: shares rooms and players with other relays (see RelayCore::JoinDirectory).
    void JoinDirectory(DirectoryMembership membership) { _core.JoinDirectory(std::move(membership)); }
    // Tells every peer the server stops, flushes, joins the thread if any and closes the socket.
    void Stop();

    bool IsRunning() const { return _host != nullptr; }
    uint16_t Port() const { return _port; }
    const std::string& BindAddress() const { return _bindAddress; }
    // Read only from the thread that serves.
    const RelayCore& Core() const { return _core; }
    const LoopLoadMeter& Load() const { return _meter; }
    const InboundShare& Inbound() const { return _inbound; }
    ShedCounts Shed() const;
    bool TimeoutsRelaxed() const { return _timeoutRelief && _timeoutRelief->Relaxed(); }

private:
    void Send(std::span<const PeerId> peers, protocol::Channel channel,
              std::span<const uint8_t> frame) override;
    void Disconnect(PeerId peer) override;
    void Handle(ENetEvent& event);
    bool AdmitConnection(ENetPeer& peer);
    void RefuseConnection(ENetPeer& peer, protocol::DisconnectCause cause, const std::string& why);
    void DropBackedUpPeers();
    void OnKicked(PeerId peer, protocol::DisconnectCause cause);
    void OnLoadWindow(int64_t nowMs);
    void ReportShedding(int64_t nowMs);
    int64_t Now() const;
    void Log(LogLevel level, const std::string& line) const;

    LogSink _log;
    Clock _clock;
    size_t _peerSlots;  // ENet peers to allocate
    size_t _maxMessageSize;
    int64_t _handshakeTimeoutMs;
    LoadLimits _load;
    RelayCore _core;
    AddressGate _gate;
    LoopLoadMeter _meter;
    InboundShare _inbound;
    std::optional<HandshakeReaper> _reaper;
    std::optional<PeerTimeoutRelief> _timeoutRelief;
    LoopPass _pass;               // what this pass of the loop did so far
    uint64_t _reportedDrops = 0;  // frames the inbound share had dropped when last told in the log
    int64_t _reportedDropsAtMs = 0;
    ShedCounts _shed;  // the inbound share keeps its own counts
    ENetHost* _host = nullptr;
    std::string _bindAddress;
    uint16_t _port = 0;
    std::unordered_map<PeerId, ENetPeer*> _peers;
    PeerId _nextPeer = 1;
    int64_t _lastTickMs = 0;
    std::chrono::microseconds _leastPass{0};
    std::chrono::steady_clock::time_point _lastPassStart;
    std::thread _thread;
    std::atomic<bool> _threadRunning{false};
};

}  // namespace mp::server
