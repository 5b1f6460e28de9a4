# Sourced by the tests that run the relay program.

# relay_on_port PORT LOG COMMAND...: runs COMMAND --port PORT in the background, its output in LOG;
# 0 once it listens, with relay_pid set.
relay_on_port() {
    local on="$1" log="$2"
    shift 2
    "$@" --port "$on" >"$log" 2>&1 &
    relay_pid=$!
    for _ in $(seq 50); do
        grep -q "listening on" "$log" && return 0
        grep -q "could not listen" "$log" && break
        sleep 0.1
    done
    kill "$relay_pid" 2>/dev/null
    wait "$relay_pid" 2>/dev/null
    return 1
}

# relay_on_free_port LOG COMMAND...: the same on a port of a few random picks below the kernel's
# ephemeral range (where no client socket lands), leaving room for the workers' ports after it; 0 once
# it listens, with port and relay_pid set.
relay_on_free_port() {
    local log="$1"
    shift
    for _ in 1 2 3 4 5; do
        port=$((20000 + RANDOM % 11000))
        relay_on_port "$port" "$log" "$@" && return 0
    done
    return 1
}
