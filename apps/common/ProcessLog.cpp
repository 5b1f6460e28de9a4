/*
 * Writes the lines of several sources through one spdlog logger on standard error. The sinks
 * handed to the game and the relay both end in Write, which drops lines below the threshold and
 * builds the part after time and level. The formatter pattern and Write each produce half of a
 * JSON line, so they must be changed together.
 */
#include "apps/common/ProcessLog.h"

#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <nlohmann/json.hpp>

namespace apps {

namespace {

// The return after the switch covers a value outside the enumeration.
spdlog::level::level_enum SpdlogLevel(mp::LogLevel level) {
    switch (level) {
        case mp::LogLevel::Debug:
            return spdlog::level::debug;
        case mp::LogLevel::Info:
            return spdlog::level::info;
        case mp::LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

// The time and level come from spdlog; the rest of the line is ours, so a JSON text is escaped.
const char* PatternOf(LogFormat format) {
    return format == LogFormat::Json ? R"({"time":"%Y-%m-%dT%H:%M:%S.%eZ","level":"%l",%v})"
                                     : "%Y-%m-%dT%H:%M:%S.%eZ %-5l %v";
}

}  // namespace

std::optional<LogFormat> ParseLogFormat(std::string_view name) {
    if (name == "text") {
        return LogFormat::Text;
    }
    if (name == "json") {
        return LogFormat::Json;
    }
    return std::nullopt;
}

ProcessLog::ProcessLog(LogFormat format, mp::LogLevel threshold)
    : _format(format),
      _logger(
          std::make_shared<spdlog::logger>("process", std::make_shared<spdlog::sinks::stderr_sink_mt>())) {
    _logger->set_formatter(
        std::make_unique<spdlog::pattern_formatter>(PatternOf(format), spdlog::pattern_time_type::utc, "\n"));
    _logger->set_level(SpdlogLevel(threshold));
    // Every line reaches the terminal or the collector at once; a crash loses nothing written.
    _logger->flush_on(spdlog::level::debug);
}

ProcessLog::~ProcessLog() = default;

void ProcessLog::Write(std::string_view source, mp::LogLevel level, std::string_view text) {
    const auto spdlogLevel = SpdlogLevel(level);
    // Asked first so that a dropped line costs no JSON work.
    if (!_logger->should_log(spdlogLevel)) {
        return;
    }
    if (_format == LogFormat::Json) {
        // Dumping a JSON string adds the quotes and escapes, so a quote or line break in the text
        // cannot break the line. Invalid UTF-8 is replaced instead of throwing.
        const nlohmann::json s(source);
        const nlohmann::json m(text);
        const std::string fields =
            "\"source\":" + s.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
            ",\"message\":" + m.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // Passed as an argument, not as the format, because the braces in a message would
        // otherwise be read as placeholders.
        _logger->log(spdlogLevel, "{}", fields);
    } else {
        _logger->log(spdlogLevel, "[{}] {}", source, text);
    }
}

// The sink captures this log by pointer and its own copy of the source name. Errors stay errors;
// the game's other levels become Info.
engine::Log::Sink ProcessLog::GameSink(std::string source) {
    return [this, source = std::move(source)](const engine::LogLine& line) {
        Write(source, line.level == engine::LogLevel::Error ? mp::LogLevel::Error : mp::LogLevel::Info,
              line.text);
    };
}

mp::LogSink ProcessLog::RelaySink(std::string source) {
    return [this, source = std::move(source)](mp::LogLevel level, std::string_view line) {
        Write(source, level, line);
    };
}

}  // namespace apps
