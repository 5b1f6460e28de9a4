#pragma once

#include <CLI/CLI.hpp>

#include "multiplayer/server/RelayLimits.h"

namespace relay {

// The options of the relay's load control: per-address limits, the refusal of kicked peers, the
// handshake's time, the service loop's budget, the bound of each peer's queue and the socket buffers.
void AddLoadOptions(CLI::App& app, mp::server::RelayLimits& limits);

}  // namespace relay
