#!/usr/bin/env bash
# The programs installed into a prefix still run after the prefix is moved: the game headless with
# the content beside its bin/, and the relay with the configuration file the package ships.
# Usage: install_and_move.sh BUILD_DIR PACKAGING_DIR
set -u
build="$1"
packaging="$2"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

for component in game relay; do
    cmake --install "$build" --prefix "$work/installed" --component "$component" >/dev/null ||
        { echo "installing $component failed"; exit 1; }
done
mv "$work/installed" "$work/moved"

"$work/moved/bin/game" --headless --frames 30 --data "$work/data" >"$work/game.log" 2>&1
grep -q "Stopped after 30 frames" "$work/game.log" || { echo "the moved game did not run"; cat "$work/game.log"; exit 1; }
if grep -q " error " "$work/game.log"; then
    echo "the moved game logged errors"; cat "$work/game.log"; exit 1
fi
"$work/moved/bin/game" --help | grep -q -- "--content TEXT=$work/moved/share/socialgame/content" ||
    { echo "the moved game does not read the content beside it"; exit 1; }

# A few tries: the workers' ports after the front's may be taken.
for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 40000))
    "$work/moved/bin/relay" --config "$packaging/relay.toml" --bind 127.0.0.1 --port "$port" >"$work/relay.log" 2>&1 &
    for _ in $(seq 50); do
        grep -q "listening on 127.0.0.1:$port" "$work/relay.log" && break 2
        grep -q "could not listen" "$work/relay.log" && break
        sleep 0.1
    done
    kill %1 2>/dev/null
    wait 2>/dev/null
done
grep -q "listening on 127.0.0.1:$port" "$work/relay.log" || { echo "the moved relay did not start"; cat "$work/relay.log"; exit 1; }
echo "installed, moved, and both programs ran from the new place"
