#!/usr/bin/env bash
# A relay of two workers with its metrics endpoint, two bots in one room: /metrics shows the peers, the
# players, the room and each worker's load, and /healthz answers ok. Fetched with bash's own /dev/tcp,
# as nothing else may be installed.
# Usage: metrics_during_bots.sh RELAY BOTS
set -u
relay="$1"
bots="$2"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

fetch() {  # fetch PORT PATH: the whole HTTP answer
    exec 3<>"/dev/tcp/127.0.0.1/$1" || return 1
    printf 'GET %s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' "$2" >&3
    cat <&3
    exec 3<&-
}

source "$(dirname "$0")/../relay_on_free_port.sh"

relay_on_free_port "$work/relay.log" "$relay" --workers 2 --metrics-port 0 ||
    { echo "the relay did not start"; cat "$work/relay.log"; exit 1; }
for _ in $(seq 50); do  # the endpoint starts after the relay listens
    grep -q "metrics on" "$work/relay.log" && break
    sleep 0.1
done
metrics=$(grep -o 'metrics on http://127.0.0.1:[0-9]*' "$work/relay.log" | grep -o '[0-9]*$')
[ -n "$metrics" ] || { echo "the relay did not start its endpoint"; cat "$work/relay.log"; exit 1; }

"$bots" --server "127.0.0.1:$port" --count 2 --location 2 --seconds 8 --data "$work/bots" >"$work/bots.log" 2>&1 &
for _ in $(seq 60); do
    fetch "$metrics" /metrics >"$work/metrics.txt"
    grep -q '^relay_players 2' "$work/metrics.txt" && grep -q '^relay_peers 2' "$work/metrics.txt" && break
    sleep 0.1
done
for line in '^relay_peers 2' '^relay_players 2' '^relay_rooms 1' '^relay_messages_in_total [1-9]' \
            '^relay_kicks_total{cause="client time-out"} 0' '^relay_tick_seconds_count [1-9]' \
            '^relay_load_level 0' '^relay_worker_load_level{worker="worker-1"} 0' \
            '^relay_worker_inbound_dropped_total{worker="worker-1",kind="state"} 0' \
            '^relay_connections_refused_total{cause="too_fast"} 0'; do
    grep -q "$line" "$work/metrics.txt" || { echo "no line $line in:"; cat "$work/metrics.txt"; exit 1; }
done
fetch "$metrics" /healthz | grep -q '^ok' || { echo "/healthz did not answer ok"; exit 1; }
echo "the endpoint showed 2 peers in 1 room and a healthy service loop"
