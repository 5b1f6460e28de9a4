#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "multiplayer/protocol/LogSink.h"
#include "multiplayer/server/redis/RedisConnection.h"

namespace mp::server {

// Tells the relays' threads whether Redis answers, so none of them waits on a Redis that is gone.
// A thread whose command found no answer reports the loss; from then on every caller fails at once,
// without a network call, while the probe's own thread tries Redis every interval and, once it answers,
// lets the callers back (UpEpoch grows, so each caller knows to connect again at once).
class RedisProbe {
public:
    RedisProbe(RedisEndpoint endpoint, LogSink log, int64_t intervalMs);
    ~RedisProbe();
    RedisProbe(const RedisProbe&) = delete;
    RedisProbe& operator=(const RedisProbe&) = delete;

    bool IsUp() const { return _up.load(std::memory_order_acquire); }
    uint64_t UpEpoch() const { return _epoch.load(std::memory_order_acquire); }
    // Any thread: a command found no answer.
    void ReportLost();

private:
    void Watch();

    RedisEndpoint _endpoint;
    LogSink _log;
    int64_t _intervalMs;
    std::atomic<bool> _up{true};
    std::atomic<uint64_t> _epoch{0};
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;  // under _mutex
    std::thread _thread;
};

}  // namespace mp::server
