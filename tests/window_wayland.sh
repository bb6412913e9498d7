# The game under a Wayland compositor without a GPU: weston drawing on the CPU (pixman), nested
# in a virtual X display. With SDL_VIDEODRIVER=wayland the game opens its window there, shows
# its picture, and Escape ends it cleanly.
# Usage: bash window_wayland.sh <build dir>
set -u

build=${1:?usage: window_wayland.sh <build dir>}
game="$build/dist/velnor"

if [ "${2:-}" != --inside-x ]; then
    . "$(dirname "$0")/xvfb.sh"
    require_tools window_wayland xvfb-run xdotool weston import convert
    [ -x "$game" ] || { echo "window_wayland: $game is missing"; exit 1; }
    in_virtual_display 120 1024x768 bash "$0" "$build" --inside-x
    exit
fi
. "$(dirname "$0")/xvfb.sh"

work=$(mktemp -d)
pid= compositor=
cleanup() {
    for p in $pid $compositor; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "window_wayland: $*"
    echo "--- game's error output:"
    cat "$work/stderr" 2>/dev/null
    echo "--- compositor's output:"
    tail -n 20 "$work/weston.log" 2>/dev/null
    exit 1
}

export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
# The compositor's socket goes in a runtime folder of this test's own.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cp -r "$build/dist" "$work/dist"
printf '\x01\x00' >"$work/dist/config.cfg" # window mode

weston --backend=x11-backend.so --shell=kiosk-shell.so --use-pixman --width=800 --height=600 \
    --socket=velnor-test \
    --idle-time=0 >"$work/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/velnor-test" ] && break
    kill -0 "$compositor" 2>/dev/null || fail "weston did not start"
    sleep 0.2
done
[ -S "$XDG_RUNTIME_DIR/velnor-test" ] || fail "weston offers no socket after 20 seconds"
# weston's keyboard follows the X focus of the window it shows its desktop in.
output=$(sed -n 's/.*x11 output .*, window id \([0-9]*\).*/\1/p' "$work/weston.log" | head -n 1)
[ -n "$output" ] || fail "weston did not say which X window it shows its desktop in"
xdotool windowfocus "$output" 2>/dev/null
sleep 1
import -window root "$work/desktop.png" 2>/dev/null || fail "no screenshot"

WAYLAND_DISPLAY=velnor-test SDL_VIDEODRIVER=wayland "$work/dist/velnor" --no-launcher \
    2>"$work/stderr" &
pid=$!
# The title's picture, thousands of colours, on weston's desktop of a few hundred.
colours() { convert "$1" -format '%k' info:; }
shown=
for _ in $(seq 50); do
    sleep 0.2
    kill -0 "$pid" 2>/dev/null || fail "the game ended under Wayland"
    import -window root "$work/game.png" 2>/dev/null || fail "no screenshot"
    [ "$(colours "$work/game.png")" -gt $(($(colours "$work/desktop.png") + 1000)) ] && {
        shown=1
        break
    }
done
[ -n "$shown" ] || fail "the game's picture never showed under weston"

# Escape reaches the game, which weston gave the keys when it showed it; the game ends well.
sleep 0.5
xdotool key Escape
wait_for_end "$pid" || fail "the game did not end well after Escape (status $?)"
pid=
[ -s "$work/stderr" ] && fail "the game said something under Wayland"
echo "window_wayland: passed"
