/*
 * Runs Redis commands over one blocking hiredis link that is opened on demand. Command calls Send,
 * which goes through EnsureConnected, Connect and Authenticate when there is no link. Failures of
 * the link end in Drop, which frees the context and sets the time before which EnsureConnected
 * refuses to try again. A null _context therefore means that there is no link.
 */
#include "multiplayer/server/redis/RedisConnection.h"

#include <hiredis/hiredis.h>

#include <chrono>
#include <vector>

namespace mp::server {

namespace {

// Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 us.
timeval ToTimeval(int ms) {
    return timeval{ms / 1000, (ms % 1000) * 1000};
}

// Makes a deep copy, nested arrays included, so the caller can free the hiredis reply at once.
// Types not listed here, nil among them, leave the reply as it was constructed.
RedisReply CopyReply(const redisReply& raw) {
    RedisReply reply;
    switch (raw.type) {
        case REDIS_REPLY_INTEGER:
            reply.kind = RedisReply::Kind::Integer;
            reply.integer = raw.integer;
            break;
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
        case REDIS_REPLY_ERROR:
            reply.kind = raw.type == REDIS_REPLY_STRING   ? RedisReply::Kind::String
                         : raw.type == REDIS_REPLY_STATUS ? RedisReply::Kind::Status
                                                          : RedisReply::Kind::Error;
            // The explicit length keeps zero bytes inside a value.
            reply.text.assign(raw.str, raw.len);
            break;
        case REDIS_REPLY_ARRAY:
            reply.kind = RedisReply::Kind::Array;
            reply.elements.reserve(raw.elements);
            for (size_t i = 0; i < raw.elements; ++i) {
                reply.elements.push_back(CopyReply(*raw.element[i]));
            }
            break;
        default:
            break;
    }
    return reply;
}

}  // namespace

RedisConnection::RedisConnection(RedisEndpoint endpoint, LogSink log, Clock clock)
    : _endpoint(std::move(endpoint)), _log(std::move(log)), _clock(std::move(clock)) {}

RedisConnection::~RedisConnection() {
    if (_context != nullptr) {
        redisFree(_context);
    }
}

// The span borrows the list's array, which lives until the caller's full expression ends, and so
// through this call.
std::optional<RedisReply> RedisConnection::Command(std::initializer_list<std::string> args) {
    return Command(std::span<const std::string>(args.begin(), args.size()));
}

std::optional<RedisReply> RedisConnection::Command(std::span<const std::string> args) {
    // Read before Send, which can open or drop the link: just a link that was already open earns
    // the second try.
    const bool wasConnected = IsConnected();
    std::optional<RedisReply> reply = Send(args);
    if (!reply && wasConnected && _closedByServer) {
        // A link idle through a restart of Redis finds its socket closed: one fresh try, at once. A
        // time-out is not tried again, so a hung server costs one wait.
        RetryNow();
        reply = Send(args);
    }
    return reply;
}

std::optional<RedisReply> RedisConnection::Send(std::span<const std::string> args) {
    _closedByServer = false;
    if (!EnsureConnected()) {
        return std::nullopt;
    }
    // These pointers borrow from args, and the lengths go along so that arguments may contain zero
    // bytes.
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    argv.reserve(args.size());
    lengths.reserve(args.size());
    for (const std::string& arg : args) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    auto* raw = static_cast<redisReply*>(
        redisCommandArgv(_context, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    if (raw == nullptr) {
        // A late answer would be read as the next command's: the link cannot be trusted any more.
        _closedByServer = _context->err == REDIS_ERR_EOF;
        // The error code is read above because Drop frees the context. Drop takes a std::string,
        // so errstr is copied before that happens.
        Drop(_context->err != 0 ? _context->errstr : "no answer");
        return std::nullopt;
    }
    RedisReply reply = CopyReply(*raw);
    freeReplyObject(raw);
    // An error reply keeps the link open; its text becomes the last error, and any other reply
    // clears it.
    _lastError = reply.IsError() ? reply.text : "";
    return reply;
}

std::string RedisConnection::Address() const {
    return _endpoint.host + ":" + std::to_string(_endpoint.port);
}

bool RedisConnection::EnsureConnected() {
    if (_context != nullptr) {
        return true;
    }
    // Fails without touching the network or calling Drop, so commands sent during the wait do not
    // push the next attempt further back.
    if (Now() < _nextAttemptMs) {
        _lastError = "no link to Redis at " + Address() + ", trying again shortly";
        return false;
    }
    return Connect();
}

bool RedisConnection::Connect() {
    _context = redisConnectWithTimeout(_endpoint.host.c_str(), _endpoint.port,
                                       ToTimeval(_endpoint.connectTimeoutMs));
    // hiredis returns null when it cannot allocate the context; other failures come back as a
    // context with err set, which Drop still has to free.
    if (_context == nullptr) {
        Drop("out of memory");
        return false;
    }
    if (_context->err != 0) {
        Drop(_context->errstr);
        return false;
    }
    if (redisSetTimeout(_context, ToTimeval(_endpoint.commandTimeoutMs)) != REDIS_OK) {
        Drop("could not set the time-out");
        return false;
    }
    // Authenticate has already dropped the link when it returns false.
    if (!Authenticate()) {
        return false;
    }
    // Each thread has a link: the first connections are many and unremarkable, a return is news.
    Log(_lostLogged ? LogLevel::Info : LogLevel::Debug,
        std::string(_lostLogged ? "Connected again" : "Connected") + " to Redis at " + Address());
    // Lets the next outage write its own error line.
    _lostLogged = false;
    _lastError.clear();
    return true;
}

bool RedisConnection::Authenticate() {
    if (_endpoint.password.empty()) {
        return true;
    }
    const char* argv[] = {"AUTH", _endpoint.password.c_str()};
    const size_t lengths[] = {4, _endpoint.password.size()};
    auto* raw = static_cast<redisReply*>(redisCommandArgv(_context, 2, argv, lengths));
    if (raw == nullptr) {
        Drop(_context->errstr);
        return false;
    }
    // Redis's own refusal names no password; ours must not either.
    const bool refused = raw->type == REDIS_REPLY_ERROR;
    // The text is copied out before freeReplyObject releases it.
    const std::string why = refused ? std::string(raw->str, raw->len) : "";
    freeReplyObject(raw);
    if (refused) {
        Drop("the password was refused (" + why + ")");
        return false;
    }
    return true;
}

// The single exit for a failed link: with a retry interval of 1000 ms, a drop at 5000 makes
// commands fail at once until 6000, unless RetryNow clears the wait.
void RedisConnection::Drop(const std::string& why) {
    if (_context != nullptr) {
        redisFree(_context);
        _context = nullptr;
    }
    _nextAttemptMs = Now() + _endpoint.retryIntervalMs;
    _lastError = "Redis at " + Address() + ": " + why;
    if (!_lostLogged) {
        _lostLogged = true;
        Log(LogLevel::Error, "No link to Redis at " + Address() + ": " + why + "; trying again every " +
                                 std::to_string(_endpoint.retryIntervalMs) + " ms");
    }
}

int64_t RedisConnection::Now() const {
    if (_clock) {
        return _clock();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void RedisConnection::Log(LogLevel level, const std::string& line) const {
    if (_log) {
        _log(level, line);
    }
}

}  // namespace mp::server
