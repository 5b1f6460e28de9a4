#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the game.
# Every argument goes to the game (see --help); with no --server an embedded relay is started.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
# Only the programs: the tests and benchmarks are the test command's.
bash "$top/scripts/setup.sh" release --target game_client relay bots >&2
exec "$top/build/release/apps/client/game" "$@"
