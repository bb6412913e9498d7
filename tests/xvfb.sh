# The virtual X display of the window tests and benchmarks, sourced by each: a script checks the
# tools it needs, then runs itself again inside its own display.

# require_tools NAME TOOL...: ends the calling script, skipped with status 0, when a tool is
# missing.
require_tools() {
    local name=$1 tool
    shift
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "$name: skipped, $tool is not installed"
            exit 0
        fi
    done
}

# in_virtual_display SECONDS WIDTHxHEIGHT COMMAND...: runs COMMAND under a display of its own at
# that size and 24 bits (xvfb-run's default is 8), for at most SECONDS (0: no limit). The server
# is not reset when its last client leaves: a game started right after another would find no
# display while it did.
in_virtual_display() {
    local seconds=$1 size=$2
    shift 2
    timeout "$seconds" xvfb-run -a -s "-screen 0 ${size}x24 -noreset" "$@"
}

# wait_for_window PID: prints the id of the program's visible window once it shows (within 20
# seconds); nothing when it ended or showed none.
wait_for_window() {
    local pid=$1 wid
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || return
        wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -n 1)
        [ -n "$wid" ] && { echo "$wid"; return; }
        sleep 0.2
    done
}

# wait_for_end PID: waits up to 30 seconds for the program to end by itself and returns its
# status; 124 when it still runs.
wait_for_end() {
    local pid=$1
    for _ in $(seq 150); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    kill -0 "$pid" 2>/dev/null && return 124
    wait "$pid"
}
