#!/usr/bin/env bash
# Two headless players started as separate processes meet in one room of a location through a
# relay process on loopback. Usage: two_players_meet.sh RELAY BOTS
set -u
relay="$1"
bots="$2"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$0")/relay_on_free_port.sh"

relay_on_free_port "$work/relay.log" "$relay" || { echo "the relay did not start"; cat "$work/relay.log"; exit 1; }

last_room() { grep -o 'room [^ :]*:' "$1" | tail -1; }

# The players stop when told; --seconds only bounds a run that goes wrong. The second starts once the
# first has made the room, so that it finds it rather than making one of its own at the same moment.
"$bots" --server "127.0.0.1:$port" --count 1 --location 3 --seconds 60 --seed 1 --data "$work/a" >"$work/a.log" 2>&1 &
first=$!
for _ in $(seq 300); do
    grep -q " created by " "$work/relay.log" && break
    sleep 0.1
done
"$bots" --server "127.0.0.1:$port" --count 1 --location 3 --seconds 60 --seed 2 --data "$work/b" >"$work/b.log" 2>&1 &
second=$!
# Each reports its room every 2 s.
for _ in $(seq 300); do
    [ -n "$(last_room "$work/b.log")" ] && [ "$(last_room "$work/a.log")" = "$(last_room "$work/b.log")" ] && break
    sleep 0.1
done
kill -TERM "$first" "$second"
wait "$first" "$second"

room_a=$(last_room "$work/a.log")
room_b=$(last_room "$work/b.log")
echo "first: $room_a second: $room_b"
if [ -z "$room_a" ] || [ "$room_a" != "$room_b" ]; then
    echo "the two players did not meet in one room"
    tail -5 "$work/a.log" "$work/b.log" "$work/relay.log"
    exit 1
fi
grep -q "logged in" "$work/relay.log" || { echo "the relay saw no login"; exit 1; }
echo "the two players met in one room"
