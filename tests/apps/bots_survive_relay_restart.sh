#!/usr/bin/env bash
# Headless players go on playing through a restart of the relay: it stops (losing its rooms) and starts
# again on the same port; every bot comes back into a room of its location.
# Usage: bots_survive_relay_restart.sh RELAY BOTS
set -u
relay="$1"
bots="$2"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$0")/relay_on_free_port.sh"

relay_on_free_port "$work/relay.log" "$relay" || { echo "the relay did not start"; cat "$work/relay.log"; exit 1; }

"$bots" --server "127.0.0.1:$port" --count 2 --location 3 --seconds 50 --seed 1 --data "$work/bots" \
    >"$work/bots.log" 2>&1 &
bots_pid=$!
# A busy machine may take a while to load the bots and let them meet through the front and a worker.
for _ in $(seq 200); do
    grep -q "bots: 2 in rooms" "$work/bots.log" && break
    sleep 0.1
done
grep -q "bots: 2 in rooms" "$work/bots.log" || { echo "the bots did not enter"; tail "$work/bots.log"; exit 1; }

kill -TERM "$relay_pid"
wait "$relay_pid" 2>/dev/null
restarted=""
for _ in 1 2 3 4 5 6 7 8 9 10; do
    relay_on_port "$port" "$work/relay-again.log" "$relay" && { restarted=yes; break; }
    sleep 0.3
done
[ -n "$restarted" ] || { echo "the relay did not start again"; cat "$work/relay-again.log"; exit 1; }

# Both bots log in again, and a status line written after that shows them in a room together.
logins=0
for _ in $(seq 200); do
    logins=$(grep -c "logged in" "$work/relay-again.log")
    [ "$logins" -ge 2 ] && break
    sleep 0.1
done
lines_before=$(wc -l <"$work/bots.log")
back=""
for _ in $(seq 200); do
    if [ "$logins" -ge 2 ] && tail -n +"$((lines_before + 1))" "$work/bots.log" | grep -q "bots: 2 in rooms, 0 not yet"; then
        back=yes
        break
    fi
    sleep 0.1
done
kill -TERM "$bots_pid" 2>/dev/null
wait "$bots_pid" 2>/dev/null
if [ -z "$back" ]; then
    echo "the bots did not come back after the restart ($logins logins)"
    tail -5 "$work/bots.log" "$work/relay-again.log"
    exit 1
fi
echo "both bots came back and play on"
