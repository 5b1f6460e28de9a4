#pragma once

#include <functional>
#include <string_view>

namespace mp {

enum class LogLevel { Debug, Info, Error };

// Where the relay and the client library write their log lines; injected, so tests can capture them
// and several instances in one process keep their lines apart. An empty sink drops everything.
using LogSink = std::function<void(LogLevel, std::string_view)>;

}  // namespace mp
