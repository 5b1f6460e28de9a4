#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "multiplayer/protocol/LogSink.h"
#include "multiplayer/server/redis/RedisReply.h"

typedef struct redisContext redisContext;

namespace mp::server {

struct RedisEndpoint {
    std::string host = "127.0.0.1";
    uint16_t port = 6379;
    std::string password;            // empty: no AUTH; never logged
    int connectTimeoutMs = 200;      // a connection attempt gives up after this
    int commandTimeoutMs = 300;      // one command's send and answer; then the link counts as lost
    int64_t retryIntervalMs = 1000;  // after a failure, commands fail at once until this has passed
};

// One synchronous link to Redis. Every call is bounded by the endpoint's time-outs, so a stalled or
// missing server costs the caller at most one time-out per retry interval, never an endless wait.
// A broken link is dropped and connected again by the first command after the retry interval.
// Not thread-safe: one owner calls it.
class RedisConnection {
public:
    using Clock = std::function<int64_t()>;  // monotonic milliseconds; empty: the steady clock

    RedisConnection(RedisEndpoint endpoint, LogSink log, Clock clock = {});
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // Sends one command of binary-safe arguments and waits for its answer. Empty when there is none
    // (no link, time-out, lost link): LastError() says why. An error reply of Redis is an answer.
    std::optional<RedisReply> Command(std::span<const std::string> args);
    std::optional<RedisReply> Command(std::initializer_list<std::string> args);

    bool IsConnected() const { return _context != nullptr; }
    // The next command tries to connect at once, whatever is left of the retry interval.
    void RetryNow() { _nextAttemptMs = 0; }
    const std::string& LastError() const { return _lastError; }
    std::string Address() const;  // host:port, for log lines

private:
    std::optional<RedisReply> Send(std::span<const std::string> args);
    bool EnsureConnected();
    bool Connect();
    bool Authenticate();
    void Drop(const std::string& why);
    int64_t Now() const;
    void Log(LogLevel level, const std::string& line) const;

    RedisEndpoint _endpoint;
    LogSink _log;
    Clock _clock;
    redisContext* _context = nullptr;
    int64_t _nextAttemptMs = 0;    // no connection attempt before this
    bool _lostLogged = false;      // one line per outage, not one per failed command
    bool _closedByServer = false;  // the last command found the socket closed by the other end
    std::string _lastError;
};

}  // namespace mp::server
