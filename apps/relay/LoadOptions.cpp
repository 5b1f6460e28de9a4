/*
 * Binds the load control options to fields of the caller's RelayLimits. CLI11 keeps references to
 * those fields and writes them while parsing, so the object must outlive the parse and is only
 * final after it. The defaults shown in the help are what the fields hold at registration, so a
 * changed default belongs in the limits, not here. A value outside an option's range fails the
 * parse before the relay starts.
 */
#include "LoadOptions.h"

namespace relay {

void AddLoadOptions(CLI::App& app, mp::server::RelayLimits& limits) {
    mp::server::LoadLimits& load = limits.load;
    // Both ends of a range are allowed, so 0 is refused here: it cannot be used to mean no limit.
    app.add_option("--max-connections-per-address", load.maxConnectionsPerAddress,
                   "connections from one IP address at once, handshakes included")
        ->check(CLI::Range(size_t{1}, size_t{4095}))
        ->capture_default_str();
    app.add_option(
           "--new-connections-per-second", load.newConnectionsPerSecondPerAddress,
           "new connections one IP address may open a second, after a burst of --new-connection-burst")
        ->capture_default_str();
    app.add_option("--new-connection-burst", load.newConnectionBurst,
                   "new connections one IP address may open at once")
        ->check(CLI::Range(1u, 100000u))
        ->capture_default_str();
    // This one lives in limits itself, not in its load part; the range is 0.2 to 60 seconds.
    app.add_option("--handshake-timeout-ms", limits.handshakeTimeoutMs,
                   "time a new connection has to finish its handshake, and again to log in")
        ->check(CLI::Range(int64_t{200}, int64_t{60000}))
        ->capture_default_str();
    // The upper end, 86400000 ms, is one day. Zero stays in range because it switches the refusal
    // off.
    app.add_option("--kick-refusal-ms", load.kickRefusalMs,
                   "how long the address of a peer kicked for breaking a limit is refused, doubled for each "
                   "repeat; 0: not refused")
        ->check(CLI::Range(int64_t{0}, int64_t{86400000}))
        ->capture_default_str();
    app.add_option("--kick-refusal-max-ms", load.kickRefusalMaxMs, "the longest refusal after repeated kicks")
        ->check(CLI::Range(int64_t{0}, int64_t{86400000}))
        ->capture_default_str();
    // The lower end is above zero, so a budget of nothing cannot be set; 1.0 means the whole
    // capacity.
    app.add_option("--loop-budget", load.loopBudget,
                   "share of its capacity (a core, or the budgets below) a relay's loop may use before it "
                   "takes no new rooms; at its capacity object states are thinned and the inbound frames "
                   "are shared out fairly")
        ->check(CLI::Range(0.01, 1.0))
        ->capture_default_str();
    app.add_option("--unmeasured-room-load", load.unmeasuredRoomLoad,
                   "share of its loop's capacity a relay counts a new room at while none of its rooms has "
                   "settled to show what one costs, so a burst of new rooms on a fresh relay is bounded")
        ->check(CLI::Range(0.0001, 1.0))
        ->capture_default_str();
    // No range check here or on the outbound budget: 0 has a meaning of its own, given in the help
    // text.
    app.add_option("--inbound-budget", load.inboundFramesPerSecond,
                   "frames a second a relay is to handle at most, shared out fairly between peers when "
                   "more arrive; 0: what its loop manages")
        ->capture_default_str();
    app.add_option("--outbound-budget", load.outboundDeliveriesPerSecond,
                   "frames a second a relay is to send at most, one per receiver; 0: what its loop manages")
        ->capture_default_str();
    app.add_option(
           "--max-queued-per-peer", load.maxQueuedPerPeer,
           "reliable messages that may wait for one peer; a peer past it is dropped and keeps its place")
        ->check(CLI::Range(size_t{64}, size_t{30000}))
        ->capture_default_str();
    // From 64 KiB to 1 GiB; the shift is done on size_t to match the type of the other bound.
    app.add_option(
           "--socket-buffer-bytes", load.socketBufferBytes,
           "UDP receive and send buffer asked of the kernel (capped by net.core.rmem_max and wmem_max)")
        ->check(CLI::Range(size_t{65536}, size_t{1} << 30))
        ->capture_default_str();
}

}  // namespace relay
