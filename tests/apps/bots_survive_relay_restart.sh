#!/usr/bin/env bash
# Headless players go on playing through a restart of the relay: it stops (losing its rooms) and starts
# again on the same port; every bot comes back into a room of its location.
# Usage: bots_survive_relay_restart.sh RELAY BOTS
set -u
relay="$1"
bots="$2"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

start_relay() {  # start_relay PORT LOG: 0 once it listens
    "$relay" --port "$1" >"$2" 2>&1 &
    relay_pid=$!
    for _ in $(seq 50); do
        grep -q "listening on" "$2" && return 0
        sleep 0.1
    done
    kill "$relay_pid" 2>/dev/null
    wait "$relay_pid" 2>/dev/null
    return 1
}

started=""
for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 40000))
    start_relay "$port" "$work/relay.log" && { started=yes; break; }
done
[ -n "$started" ] || { echo "the relay did not start"; cat "$work/relay.log"; exit 1; }

"$bots" --server "127.0.0.1:$port" --count 2 --location 3 --seconds 16 --seed 1 --data "$work/bots" \
    >"$work/bots.log" 2>&1 &
bots_pid=$!
# A busy machine may take a while to load the bots and let them meet through the front and a worker.
for _ in $(seq 80); do
    grep -q "bots: 2 in rooms" "$work/bots.log" && break
    sleep 0.1
done
grep -q "bots: 2 in rooms" "$work/bots.log" || { echo "the bots did not enter"; tail "$work/bots.log"; exit 1; }

kill -TERM "$relay_pid"
wait "$relay_pid" 2>/dev/null
restarted=""
for _ in 1 2 3 4 5 6 7 8 9 10; do
    start_relay "$port" "$work/relay-again.log" && { restarted=yes; break; }
    sleep 0.3
done
[ -n "$restarted" ] || { echo "the relay did not start again"; cat "$work/relay-again.log"; exit 1; }
wait "$bots_pid"

tail -1 "$work/bots.log"
logins=$(grep -c "logged in" "$work/relay-again.log")
if [ "$logins" -lt 2 ] || ! tail -1 "$work/bots.log" | grep -q "bots: 2 in rooms, 0 not yet"; then
    echo "the bots did not come back after the restart ($logins logins)"
    tail -5 "$work/bots.log" "$work/relay-again.log"
    exit 1
fi
echo "both bots came back and play on"
