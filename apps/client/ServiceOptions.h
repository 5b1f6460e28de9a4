#pragma once

#include <CLI/CLI.hpp>

#include "game/services/ServiceSettings.h"

namespace client {

// The options of the outside services: remote settings, analytics collector, store links, and how
// the desktop's advertisements behave. The ad service's key comes from the environment
// (GAME_ADS_APP_KEY), never from the command line, where other users could read it.
void AddServiceOptions(CLI::App& cli, game::ServiceSettings& services);
void ReadServiceEnvironment(game::ServiceSettings& services);

}  // namespace client
