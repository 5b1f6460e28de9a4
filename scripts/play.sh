#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the game.
# Every argument goes to the game (see --help); with no --server an embedded relay is started.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/setup.sh" release
exec "$top/build/release/apps/client/game" "$@"
