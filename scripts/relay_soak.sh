#!/usr/bin/env bash
# The relay soak: 800 clients (50 rooms of 16, 2 events a second each, every client leaving and coming
# back about once a minute) for ten minutes against one relay built with the address sanitizer, its
# memory sampled every 10 s and its leak checker read when it exits. Arguments, when given, replace
# these settings (for example --rooms 50 --rate 2 --soak-seconds 60 for a short run).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
cmake --preset asan >/dev/null
cmake --build --preset asan --target relay -j "${BUILD_JOBS:-3}"
cmake --preset release >/dev/null
cmake --build --preset release --target mp_relay_load -j "${BUILD_JOBS:-3}"
if [ $# -eq 0 ]; then
    set -- --rooms 50 --rate 2 --churn-seconds 60 --soak-seconds 600 --sample-seconds 10
fi
exec build/release/bench/multiplayer/mp_relay_load --mode soak --relay build/asan/apps/relay/relay "$@"
