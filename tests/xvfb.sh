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
