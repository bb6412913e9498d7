# The game window under a window manager (openbox) in a virtual X display. Started as a window,
# it is one among the others, names velnor to the screen saver, and paused under another window
# is drawn again when uncovered. Started full screen, it is above the others and bypasses the
# compositor; F11 makes it a window among the others, and the screen mode it stores survives
# the option screen's save; another window turned to in full screen is shown while the game
# steps aside, paused, and comes back full screen. Watching a replay with F11 leaves config.cfg
# as it was.
# Usage: bash window_manager.sh <build dir>
set -u

build=${1:?usage: window_manager.sh <build dir>}
game="$build/dist/velnor"

if [ "${2:-}" != --inside-x ]; then
    . "$(dirname "$0")/xvfb.sh"
    require_tools window_manager xvfb-run xdotool xprop xwininfo xev openbox import convert
    [ -x "$game" ] || { echo "window_manager: $game is missing"; exit 1; }
    in_virtual_display 240 1024x768 bash "$0" "$build" --inside-x
    exit
fi
. "$(dirname "$0")/xvfb.sh"

. "$(dirname "$0")/window_game.sh" window_manager
# Besides the game: the window manager, the other windows, and the bus and its monitor.
wm= other= thief= monitor= bus=
trap 'for p in $pid $other $thief $wm $monitor $bus; do kill "$p" 2>/dev/null; done; cleanup' EXIT
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"

openbox --config-file /dev/null >/dev/null 2>&1 &
wm=$!
sleep 1

state() { xprop -id "$wid" _NET_WM_STATE; }
bypass() { xprop -id "$wid" _NET_WM_BYPASS_COMPOSITOR; }
mode() { od -An -tx1 -N2 "$work/dist/config.cfg" | tr -d ' '; }
# The window on top of the others (openbox's stacking order, bottom to top).
topmost() { xprop -root _NET_CLIENT_LIST_STACKING | awk '{ print $NF }'; }
mapped() { xwininfo -id "$1" | grep -q "Map State: IsViewable"; }
brightness() { convert "$1" -colorspace gray -format '%[fx:mean]' info:; }

# Started as a window: one among the others, composited; the screen saver is told velnor
# keeps it off, on a session bus of the test's own (when installed).
unset DBUS_SESSION_BUS_ADDRESS
if command -v dbus-daemon >/dev/null && command -v dbus-monitor >/dev/null; then
    { read -r DBUS_SESSION_BUS_ADDRESS && read -r bus; } < <(
        dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null)
    export DBUS_SESSION_BUS_ADDRESS
    dbus-monitor --session "interface='org.freedesktop.ScreenSaver',member='Inhibit'" \
        >"$work/bus.log" 2>&1 &
    monitor=$!
    sleep 0.5
fi
printf '\x01\x00' >"$work/dist/config.cfg"
"$work/dist/velnor" --no-launcher 2>"$work/stderr" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "no game window"
sleep 1
state | grep -q -e _NET_WM_STATE_ABOVE -e _NET_WM_STATE_FULLSCREEN &&
    fail "window mode starts full screen or above the others: $(state)"
bypass | grep -q "= 1" && fail "window mode bypasses the compositor: $(bypass)"
if [ -n "$monitor" ]; then
    grep -A2 'member=Inhibit' "$work/bus.log" | tr '\n' ' ' |
        grep -q 'string "velnor" *string "Playing velnor"' ||
        fail "the screen saver was not told that velnor keeps it off: $(cat "$work/bus.log")"
fi
# Covered by another (white) window the player turns to, the game pauses; uncovered, its picture
# is drawn again (dimmed, never as bright as that window).
eval "$(xdotool getwindowgeometry --shell "$wid")" # X, Y, WIDTH, HEIGHT
xev -name cover -geometry 300x300+$((X + 20))+$((Y + 20)) >/dev/null 2>&1 &
other=$!
sleep 1
xdotool windowactivate "$(xdotool search --name cover | tail -n 1)"
sleep 0.5
kill "$other"
other=
sleep 0.5
import -window root "$work/uncovered.png" 2>/dev/null || fail "no screenshot"
white=$(convert "$work/uncovered.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage \
    -colorspace gray -threshold 90% -format '%[fx:mean]' info:)
awk -v w="$white" 'BEGIN { exit !(w < 0.05) }' ||
    fail "uncovered while paused, the game's window kept the covering window's pixels"
xdotool key Escape
wait_for_end "$pid" || fail "the game did not end well after Escape"

# Started full screen.
printf '\x00\x00' >"$work/dist/config.cfg"
"$work/dist/velnor" --no-launcher --record "$work/played.rep" 2>"$work/stderr" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "no game window"
sleep 1
state | grep -q _NET_WM_STATE_FULLSCREEN || fail "not full screen at the start: $(state)"
state | grep -q _NET_WM_STATE_ABOVE || fail "full screen is not above the others: $(state)"
bypass | grep -q "= 1" || fail "full screen does not bypass the compositor: $(bypass)"

# F11: a window among the others, stored as the screen mode.
xdotool key F11
sleep 1
state | grep -q -e _NET_WM_STATE_ABOVE -e _NET_WM_STATE_FULLSCREEN &&
    fail "after F11 the window is still full screen or above the others: $(state)"
bypass | grep -q "= 1" && fail "the window bypasses the compositor: $(bypass)"
[ "$(mode)" = 0100 ] || fail "F11 stored $(mode), not window mode (0100)"
xev -geometry 200x200+10+10 >/dev/null 2>&1 &
other=$!
sleep 1
xid=$(xdotool search --name "Event Tester" | tail -n 1)
xdotool windowactivate "$xid"
sleep 1
# xprop gives the stacking order in hex.
[ "$(( $(topmost) ))" = "$xid" ] || fail "another window turned to stays under the game"

# Back to the game (which paused when it lost the focus): the option screen and back saves the
# settings, and the mode F11 stored stays.
xdotool windowactivate "$wid"
sleep 0.5
for key in p z Down z x; do
    xdotool key "$key"
    sleep 0.4
done
[ "$(mode)" = 0100 ] || fail "the option screen's save stored $(mode) over F11's window mode (0100)"

# Full screen again, then another window turned to: it is shown, the game steps aside, paused.
xdotool key F11
sleep 1
[ "$(mode)" = 0000 ] || fail "F11 back stored $(mode), not full screen 320×240 (0000)"
state | grep -q _NET_WM_STATE_ABOVE || fail "full screen again is not above the others: $(state)"
xev -name thief -geometry 200x200+10+10 >/dev/null 2>&1 &
thief=$!
sleep 1
tid=$(xdotool search --name thief | tail -n 1)
xdotool windowactivate "$tid"
sleep 1
mapped "$tid" || fail "the window turned to is not shown"
mapped "$wid" && fail "the game still covers the desktop after another window was turned to"
# Coming back: full screen, still paused (the picture dimmed under PAUSED); P goes on.
xdotool windowactivate "$wid"
sleep 1
state | grep -q _NET_WM_STATE_FULLSCREEN || fail "back to the game is not full screen: $(state)"
import -window root "$work/paused.png" 2>/dev/null || fail "no screenshot"
xdotool key p
sleep 0.5
import -window root "$work/going.png" 2>/dev/null || fail "no screenshot"
paused=$(brightness "$work/paused.png") going=$(brightness "$work/going.png")
# Paused, the picture is at half its brightness: dark, but drawn.
awk -v a="$paused" -v b="$going" 'BEGIN { exit !(a > b * 0.3) }' ||
    fail "back to the game, its picture was not drawn again"
awk -v a="$paused" -v b="$going" 'BEGIN { exit !(a < b * 0.8) }' ||
    fail "the game was not paused while another window was used"
xdotool key Escape
wait_for_end "$pid" || fail "the game did not end well after Escape"
pid=

# A watched replay is not the player's game: F11 there stores nothing.
cp "$work/dist/config.cfg" "$work/before.cfg"
"$work/dist/velnor" --replay "$work/played.rep" 2>"$work/stderr" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "no window for the replay"
sleep 0.5
xdotool key F11
sleep 0.5
xdotool key Escape
wait_for_end "$pid" || fail "the replay did not end well after Escape"
pid=
cmp -s "$work/before.cfg" "$work/dist/config.cfg" ||
    fail "watching a replay with F11 changed config.cfg to $(mode)"
echo "window_manager: passed"
