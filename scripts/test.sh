#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through ctest: first the fuzzers (the relay's
# decoders, the model loader, what other players send a game client, the store files) for a short
# while each (clang's libFuzzer), then the whole suite.
# Usage: scripts/test.sh [preset]   (debug by default; asan for the sanitizer build)
set -euo pipefail
preset="${1:-debug}"
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/setup.sh" "$preset"
cd "$top"
if [ "$preset" = debug ]; then
    [ -f build/fuzz/CMakeCache.txt ] || cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz --target fuzzers
    ctest --test-dir build/fuzz -R Fuzz --output-on-failure
fi
ctest --preset "$preset" -j "$(nproc)" --timeout 600
