#!/usr/bin/env bash
# A second game started on the data folder of a running one says so and exits; once the first has
# gone, a game starts on that folder again. Usage: second_game_on_one_folder.sh GAME
set -u
game="$1"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

"$game" --headless --data "$work/data" >"$work/first.log" 2>&1 &
first=$!
for _ in $(seq 100); do
    grep -q "Data folder" "$work/first.log" && break
    sleep 0.1
done
grep -q "Data folder" "$work/first.log" || { echo "the first game did not start"; cat "$work/first.log"; exit 1; }

"$game" --headless --frames 5 --data "$work/data" >"$work/second.log" 2>&1
code=$?
[ "$code" -eq 1 ] || { echo "the second game ran on the same folder (exit $code)"; cat "$work/second.log"; exit 1; }
grep -q "Another game is already running with the data folder" "$work/second.log" ||
    { echo "the second game did not say why"; cat "$work/second.log"; exit 1; }

kill "$first"
wait "$first" 2>/dev/null
"$game" --headless --frames 5 --data "$work/data" >"$work/third.log" 2>&1 ||
    { echo "no game could start after the first one left"; cat "$work/third.log"; exit 1; }
echo "second game refused, third started"
