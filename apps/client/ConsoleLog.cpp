/*
 * Prints the game's and the relay's log lines to stdout under one mutex. The sinks hold a pointer
 * to this object, so it must outlive their use.
 */
#include "ConsoleLog.h"

#include <iostream>

namespace client {

void ConsoleLog::Write(std::string_view source, std::string_view level, std::string_view text) {
    const std::lock_guard lock(_mutex);
    std::cout << "[" << source << "] [" << level << "] " << text << std::endl;
}

engine::Log::Sink ConsoleLog::GameSink() {
    return [this](const engine::LogLine& line) {
        Write("game", line.level == engine::LogLevel::Error ? "error" : "info", line.text);
    };
}

mp::LogSink ConsoleLog::RelaySink() {
    return [this](mp::LogLevel level, std::string_view line) {
        if (level == mp::LogLevel::Debug) {
            // The relay's debug lines are dropped before the lock is taken.
            return;
        }
        Write("relay", level == mp::LogLevel::Error ? "error" : "info", line);
    };
}

}  // namespace client
