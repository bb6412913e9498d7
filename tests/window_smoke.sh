# The game window under a virtual X display: started past the launcher in window mode, it
# opens, shows the title, and Escape ends the game.
# Usage: bash window_smoke.sh <build dir>
set -u

build=${1:?usage: window_smoke.sh <build dir>}
game="$build/dist/velnor"

if [ "${2:-}" != --inside-x ]; then
    . "$(dirname "$0")/xvfb.sh"
    require_tools window_smoke xvfb-run xdotool import convert
    [ -x "$game" ] || { echo "window_smoke: $game is missing"; exit 1; }
    in_virtual_display 120 1024x768 bash "$0" "$build" --inside-x
    exit
fi

. "$(dirname "$0")/window_game.sh" window_smoke
SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" "$work/dist/velnor" --no-launcher 2>"$work/stderr" &
pid=$!

# Wait for the window.
wid=
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || fail "the game ended before its window appeared"
    wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -n 1)
    [ -n "$wid" ] && break
    sleep 0.2
done
[ -n "$wid" ] || fail "no window after 20 seconds"

eval "$(xdotool getwindowgeometry --shell "$wid")" # X, Y, WIDTH, HEIGHT
[ "$WIDTH" -ge 320 ] && [ "$HEIGHT" -ge 240 ] || fail "window is only ${WIDTH}x${HEIGHT}"

# The title map is drawn from the second pass on: wait until the window is not all black.
lit=0
for _ in $(seq 50); do
    import -window root "$work/screen.png" 2>/dev/null &&
        lit=$(convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage \
            -format '%[fx:maxima>0]' info: 2>/dev/null)
    [ "$lit" = 1 ] && break
    sleep 0.2
done
[ "$lit" = 1 ] || fail "the window stayed black"

# The caption counts frames per second.
caption=$(xdotool getwindowname "$wid")
[[ "$caption" =~ ^[0-9]+fps$ ]] || fail "caption is \"$caption\", not a frame count"

xdotool windowfocus "$wid" 2>/dev/null
xdotool key Escape
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "the game is still running 10 seconds after Escape"
wait "$pid"
status=$?
pid=
[ "$status" = 0 ] || fail "the game exited with status $status"
echo "window_smoke: passed (window ${WIDTH}x${HEIGHT}, caption \"$caption\")"
