#!/usr/bin/env bash
# Two headless players started as separate processes meet in one room of a location through a
# relay process on loopback. Usage: two_players_meet.sh RELAY BOTS
set -u
relay="$1"
bots="$2"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

started=""
for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 40000))
    "$relay" --port "$port" >"$work/relay.log" 2>&1 &
    for _ in $(seq 50); do
        grep -q "listening on" "$work/relay.log" && { started=yes; break; }
        sleep 0.1
    done
    [ -n "$started" ] && break
    kill %1 2>/dev/null
    wait 2>/dev/null
done
[ -n "$started" ] || { echo "the relay did not start"; cat "$work/relay.log"; exit 1; }

"$bots" --server "127.0.0.1:$port" --count 1 --location 3 --seconds 6 --seed 1 --data "$work/a" >"$work/a.log" 2>&1 &
first=$!
sleep 1.5
"$bots" --server "127.0.0.1:$port" --count 1 --location 3 --seconds 4 --seed 2 --data "$work/b" >"$work/b.log" 2>&1 &
second=$!
wait "$first" "$second"

room_a=$(grep -o 'room [^ :]*:' "$work/a.log" | tail -1)
room_b=$(grep -o 'room [^ :]*:' "$work/b.log" | tail -1)
echo "first: $room_a second: $room_b"
if [ -z "$room_a" ] || [ "$room_a" != "$room_b" ]; then
    echo "the two players did not meet in one room"
    tail -5 "$work/a.log" "$work/b.log" "$work/relay.log"
    exit 1
fi
grep -q "logged in" "$work/relay.log" || { echo "the relay saw no login"; exit 1; }
echo "the two players met in one room"
