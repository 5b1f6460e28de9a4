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

source "$(dirname "$0")/relay_on_free_port.sh"
relay_on_free_port "$work/relay.log" "$work/moved/bin/relay" --config "$packaging/relay.toml" --bind 127.0.0.1 &&
    grep -q "listening on 127.0.0.1:$port" "$work/relay.log" ||
    { echo "the moved relay did not start"; cat "$work/relay.log"; exit 1; }
echo "installed, moved, and both programs ran from the new place"
