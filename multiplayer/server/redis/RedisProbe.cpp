/*
 * Runs one thread that sleeps while the up flag is set and, once ReportLost clears it, pings Redis
 * over its own connection until an answer comes. The flag and the epoch are atomics, so callers
 * read them without the mutex.
 */
#include "multiplayer/server/redis/RedisProbe.h"

#include <chrono>

#include "multiplayer/server/ThreadName.h"

namespace mp::server {

RedisProbe::RedisProbe(RedisEndpoint endpoint, LogSink log, int64_t intervalMs)
    : _endpoint(std::move(endpoint)), _log(std::move(log)), _intervalMs(intervalMs) {
    _endpoint.retryIntervalMs = 0;  // the probe paces its own tries
    _thread = std::thread([this] { Watch(); });
}

RedisProbe::~RedisProbe() {
    {
        // Set under the lock, or the watcher could miss it between its test and its sleep.
        const std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

void RedisProbe::ReportLost() {
    // Only the report that turns the flag wakes the watcher.
    if (_up.exchange(false, std::memory_order_acq_rel)) {
        { const std::lock_guard lock(_mutex); }  // the watcher is asleep or sees the change
        _wake.notify_all();
    }
}

void RedisProbe::Watch() {
    NameThisThread("relay-redis");
    RedisConnection link(_endpoint, _log);
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        if (IsUp()) {
            _wake.wait(lock, [this] { return _stopping || !IsUp(); });
            continue;
        }
        // Unlocked, so reporters need not wait for the network.
        lock.unlock();
        const std::optional<RedisReply> pong = link.Command({"PING"});
        lock.lock();
        if (pong && !pong->IsError()) {
            // Raised before the flag, so whoever sees Redis up also sees the new epoch.
            _epoch.fetch_add(1, std::memory_order_acq_rel);
            _up.store(true, std::memory_order_release);
            continue;
        }
        _wake.wait_for(lock, std::chrono::milliseconds(_intervalMs), [this] { return _stopping; });
    }
}

}  // namespace mp::server
