/*
 * Passes each line to the sinks in the order they were added, then stores it in a bounded queue.
 * The queries search that queue alone, so they no longer find lines that have been dropped.
 */
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

void Log::Write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    for (auto& sink : _sinks) {
        sink(line);
    }
    // Moved only after the loop, because the sinks read the same line.
    _lines.push_back(std::move(line));
    // One line is added per call, so removing one restores the limit.
    if (_lines.size() > _keptLines) {
        _lines.pop_front();
    }
}

bool Log::Contains(std::string_view text) const {
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

std::size_t Log::Count(LogLevel level, std::string_view text) const {
    return static_cast<std::size_t>(std::count_if(_lines.begin(), _lines.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(text) != std::string::npos;
    }));
}

std::vector<std::string> Log::Errors() const {
    std::vector<std::string> errors;
    for (const auto& l : _lines) {
        if (l.level == LogLevel::Error) {
            errors.push_back(l.text);
        }
    }
    return errors;
}

}  // namespace engine
