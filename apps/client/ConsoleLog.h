#pragma once

#include <mutex>
#include <string_view>

#include "engine/core/Log.h"
#include "multiplayer/protocol/LogSink.h"

namespace client {

// The readable log on stdout: the game's lines and the embedded relay's, one whole line at a time
// (the relay writes from its own thread).
class ConsoleLog {
public:
    void Write(std::string_view source, std::string_view level, std::string_view text);

    engine::Log::Sink GameSink();
    mp::LogSink RelaySink();

private:
    std::mutex _mutex;
};

}  // namespace client
