#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// One client's log. Keeps the most recent lines so tests and tools can read them back, and forwards
// every line to the sinks (console, file) that the application adds.
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    explicit Log(std::size_t keptLines = 20000) : _keptLines(keptLines) {}

    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    void AddSink(Sink sink) { _sinks.push_back(std::move(sink)); }

    const std::deque<LogLine>& Lines() const { return _lines; }
    bool Contains(std::string_view text) const;                      // any kept line holds the text
    std::size_t Count(LogLevel level, std::string_view text) const;  // kept lines of that level holding it
    std::vector<std::string> Errors() const;

private:
    std::size_t _keptLines;
    std::deque<LogLine> _lines;
    std::vector<Sink> _sinks;
};

}  // namespace engine
