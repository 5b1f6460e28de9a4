#!/usr/bin/env bash
# Installs what is missing, builds the debug configuration and runs every test through ctest.
# Usage: scripts/test.sh [preset]   (debug by default; asan for the sanitizer build)
set -euo pipefail
preset="${1:-debug}"
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/setup.sh" "$preset"
cd "$top"
ctest --preset "$preset" -j "$(nproc)" --timeout 600
