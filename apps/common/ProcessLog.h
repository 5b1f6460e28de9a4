#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "multiplayer/protocol/LogSink.h"

namespace spdlog {
class logger;
}

namespace apps {

enum class LogFormat {
    Text,  // 2026-12-24T10:45:01.123Z info  [relay] peer 1 logged in
    Json,  // {"time":"2026-12-24T10:45:01.123Z","level":"info","source":"relay","message":"peer 1 logged in"}
};

// "text" or "json", the values of every program's --log-format.
std::optional<LogFormat> ParseLogFormat(std::string_view name);

// The log of one process on standard error, in one format for game, relay and bots: UTC time to the
// millisecond, level, the source that wrote the line, and its text. Lines from several threads (the
// embedded relay's) are written whole.
class ProcessLog {
public:
    explicit ProcessLog(LogFormat format = LogFormat::Text, mp::LogLevel threshold = mp::LogLevel::Info);
    ~ProcessLog();
    ProcessLog(const ProcessLog&) = delete;
    ProcessLog& operator=(const ProcessLog&) = delete;

    void Write(std::string_view source, mp::LogLevel level, std::string_view text);
    void Info(std::string_view source, std::string_view text) { Write(source, mp::LogLevel::Info, text); }
    void Error(std::string_view source, std::string_view text) { Write(source, mp::LogLevel::Error, text); }

    // Sinks for a game client's log and for the relay's or the client library's; they write here
    // under `source` and must not outlive this log.
    engine::Log::Sink GameSink(std::string source = "game");
    mp::LogSink RelaySink(std::string source = "relay");

private:
    LogFormat _format;
    std::shared_ptr<spdlog::logger> _logger;
};

}  // namespace apps
