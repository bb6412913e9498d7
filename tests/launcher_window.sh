# The launcher and the game window under a virtual X display with a window manager: the
# dialog, START, Quit and closing it; each screen layout; Escape, F4, the close button and EXIT.
# Usage: bash launcher_window.sh <build dir>
# With VELNOR_SCREENSHOTS=<folder>, the pictures of each layout are kept there.
set -u

build=${1:?usage: launcher_window.sh <build dir>}
dist="$build/dist"

if [ "${2:-}" != --inside-x ]; then
    . "$(dirname "$0")/xvfb.sh"
    require_tools launcher_window xvfb-run xdotool xprop xwininfo import convert openbox
    [ -x "$dist/velnor" ] || { echo "launcher_window: $dist/velnor is missing"; exit 1; }
    in_virtual_display 600 1024x768 bash "$0" "$build" --inside-x || exit 1
    # A desktop too small for a 640x480 screen.
    in_virtual_display 120 600x400 bash "$0" "$build" --inside-x small
    exit
fi

work=$(mktemp -d)
pid=
wm=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null; fi
    if [ -n "$wm" ]; then kill "$wm" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "launcher_window: $case: $*"
    [ -f "$work/stderr" ] && { echo "--- game's error output:"; cat "$work/stderr"; }
    exit 1
}

# In a sanitizer build the display, bus and toolkit libraries keep allocations until exit; the
# game's own memory is leak-checked by the headless tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
export SDL_AUDIODRIVER=dummy NO_AT_BRIDGE=1
# A Japanese desktop: the dialog as the rules give it. Each case has its own velnor.conf.
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=ja_JP.UTF-8

openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.2
done

# A private copy of the program folder, so each case starts from its own config.cfg, given as
# hex bytes ("" for none).
case=
run=
fresh() {
    case=$1
    run="$work/$case"
    mkdir -p "$run"
    cp -r "$dist/." "$run/"
    rm -f "$run/config.cfg"
    export XDG_CONFIG_HOME="$run/config"
    if [ -n "$2" ]; then printf "$(echo "$2" | sed 's/\([0-9a-f][0-9a-f]\)/\\x\1/g')" >"$run/config.cfg"; fi
}

start() {
    "$run/velnor" "$@" 2>"$work/stderr" &
    pid=$!
}

# X, Y, WIDTH, HEIGHT of the window's inside, on the screen.
geometry() {
    local info
    info=$(xwininfo -id "$wid" 2>/dev/null)
    X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info")
    HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
}

# The newest visible window of the game, once it has the size given (WIDTHxHEIGHT).
wid=
wait_window() {
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || fail "the game ended while a $1 window was awaited"
        wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -n 1)
        if [ -n "$wid" ]; then
            geometry
            [ "${WIDTH}x${HEIGHT}" = "$1" ] && return
        fi
        sleep 0.2
    done
    fail "no $1 window after 20 seconds (the last was ${WIDTH:-0}x${HEIGHT:-0})"
}

shot() {
    import -window root "$work/screen.png" 2>/dev/null || fail "no screenshot"
    if [ -n "${VELNOR_SCREENSHOTS:-}" ]; then
        mkdir -p "$VELNOR_SCREENSHOTS"
        cp "$work/screen.png" "$VELNOR_SCREENSHOTS/$1.png"
    fi
}

# The brightest value of a part of the last screenshot (0 = all black).
brightest() {
    convert "$work/screen.png" -crop "$1" +repage -format '%[fx:maxima]' info: 2>/dev/null
}

# Waits until the game has presented frames for a while (its caption counts them each second),
# then takes the picture.
wait_drawn() {
    local caption=
    for _ in $(seq 50); do
        caption=$(xdotool getwindowname "$wid" 2>/dev/null)
        [[ "$caption" =~ ^[0-9]+fps$ ]] && break
        sleep 0.2
    done
    [[ "$caption" =~ ^[0-9]+fps$ ]] || fail "the caption is \"$caption\", not a frame count"
    shot "$1"
    [ "$(brightest "${WIDTH}x${HEIGHT}+${X}+${Y}")" != 0 ] || fail "the window stayed black"
}

# The mean brightness of a part of the last screenshot.
mean() {
    convert "$work/screen.png" -crop "$1" +repage -format '%[fx:mean]' info: 2>/dev/null
}

# True when the window's picture in the last screenshot is far darker than the mean given:
# the pause dims it.
dimmed() {
    awk -v now="$(mean "640x480+$X+$Y")" -v before="$1" 'BEGIN { exit !(now < 0.7 * before) }'
}

click() {
    xdotool mousemove --window "$wid" "$1" "$2"
    sleep 0.3
    xdotool click 1
    sleep 0.3
}

# The window manager's close button, at the right end of the title bar.
click_close_button() {
    local extents
    extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r left right top _ <<<"$extents"
    [ -n "$top" ] && [ "$top" -gt 0 ] || fail "the window has no title bar"
    xdotool mousemove $((X + WIDTH + right - 12)) $((Y - top / 2))
    sleep 0.3
    xdotool click 1
}

keys() {
    xdotool windowfocus "$wid" 2>/dev/null
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.3
    done
}

# The game has ended with status 0 and left no process behind.
wait_end() {
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    kill -0 "$pid" 2>/dev/null && fail "still running 10 seconds after $1"
    wait "$pid"
    local status=$?
    pid=
    [ "$status" = 0 ] || fail "ended with status $status after $1"
    pgrep -f "$run/" >/dev/null && fail "a process is left behind after $1"
    return 0
}

config_bytes() {
    od -An -tx1 -v "$run/config.cfg" | tr -d ' \n'
}

# The layout on the 1024x768 screen: the part given is drawn, everything around it black.
expect_layout() {
    local w=$1 h=$2 x=$3 y=$4
    [ "$(brightest "${w}x${h}+${x}+${y}")" != 0 ] || fail "nothing drawn in ${w}x${h}+${x}+${y}"
    local around="1024x${y}+0+0 1024x$((768 - y - h))+0+$((y + h)) ${x}x768+0+0 $((1024 - x - w))x768+$((x + w))+0"
    for part in $around; do
        [ "$(brightest "$part")" = 0 ] || fail "$part should be black"
    done
}

if [ "${3:-}" = small ]; then
    # Full screen with the 640x480 game falls back to the bordered 320x240 window.
    fresh small-desktop "0600"
    start --no-launcher
    wait_window 320x240
    xprop -id "$wid" _NET_FRAME_EXTENTS | grep -q '= [0-9]*, [0-9]*, [1-9]' ||
        fail "the window has no frame"
    wait_drawn small-desktop
    keys F4
    wait_end F4
    echo "launcher_window: passed on the small desktop"
    exit 0
fi

# Without a display: one line that says so, and a failing status.
# (A desktop session has its runtime folder; without one the display libraries add a line.)
fresh no-display ""
mkdir -m 700 "$work/runtime"
for args in "" --no-launcher; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/runtime" "$run/velnor" $args 2>&1)
    status=$?
    [ "$status" != 0 ] && [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] && [[ "$out" == *display* ]] ||
        fail "velnor $args said (status $status): $out"
done

# The dialog: its size, window mode and the 640x480 game clicked, START clicked.
fresh dialog ""
start
wait_window 385x217
[ "$(xdotool getwindowname "$wid")" = "コンフィグ" ] || fail "the dialog's caption"
shot dialog
click 40 64  # ウィンドウモード
click 270 48 # 640×480
shot dialog-window-640
click 328 195 # S T A R T !
wait_window 640x480
[[ "$(config_bytes)" == 0500* ]] || fail "config.cfg holds $(config_bytes)"
wait_drawn window-640
keys Escape
wait_end Escape

# START holds the focus: Return starts the game in the stored window mode, 320x240 game at 2x.
fresh return "0100"
start
wait_window 385x217
keys Return
wait_window 640x480
wait_drawn window-320
click_close_button
wait_end "the close button"

# Quit saves the repaired choice and ends; bytes past the second stay as they were.
fresh quit "ffff0203040506070809"
start
wait_window 385x217
shot dialog-repaired
click 224 195 # 終　了
wait_end Quit
[ "$(config_bytes)" = fe010203040506070809 ] || fail "config.cfg holds $(config_bytes)"

# Closing the dialog's window saves nothing.
fresh close ""
start
wait_window 385x217
click_close_button
wait_end "closing the dialog"
[ ! -s "$run/config.cfg" ] || fail "config.cfg holds $(config_bytes)"

# The stored full-screen choices without the launcher: the screen covered, the layout scaled
# by a whole factor and centred, black around it.
fresh fullscreen-320 "0000"
start --no-launcher
wait_window 1024x768
wait_drawn fullscreen-320
expect_layout 960 720 32 24
keys F4
wait_end F4

fresh fullscreen-640-backdrop "0200"
start --no-launcher
wait_window 1024x768
wait_drawn fullscreen-640-backdrop
expect_layout 640 480 192 144
keys Escape
wait_end Escape

# The 640x480 game; the menu's EXIT (button 1 on the title, up to EXIT, button 1) ends it.
fresh fullscreen-640 "0600"
start --no-launcher
wait_window 1024x768
wait_drawn fullscreen-640
expect_layout 640 480 192 144
keys z Up z
wait_end EXIT

# Full screen at a key keeps the layout and is stored as the launcher's screen mode: F11 from
# the 320x240 window gives full screen 320x240, Alt+Enter the window again.
fresh fullscreen-key "0100"
start --no-launcher
wait_window 640x480
wait_drawn fullscreen-key-window
keys F11
wait_window 1024x768
sleep 0.5
shot fullscreen-key
expect_layout 960 720 32 24
[[ "$(config_bytes)" == 0000* ]] || fail "config.cfg holds $(config_bytes) after F11"
keys alt+Return
wait_window 640x480
[[ "$(config_bytes)" == 0100* ]] || fail "config.cfg holds $(config_bytes) after Alt+Enter"
# P pauses: PAUSED over the last picture, dimmed. Leaving the window pauses too, and the same
# key goes on once the window has the focus again.
shot playing
playing=$(mean "640x480+$X+$Y")
keys p
sleep 0.5
shot paused
dimmed "$playing" || fail "P did not pause"
keys p
sleep 0.5
shot playing-again
dimmed "$playing" && fail "P did not go on"
xdotool windowminimize --sync "$wid"
sleep 0.5
xdotool windowactivate --sync "$wid"
sleep 0.5
shot focus-back
dimmed "$playing" || fail "leaving the window did not pause"
keys p Escape
wait_end Escape

# The window opens at the zoom velnor.conf keeps, and a new whole zoom is written there. Each
# change is its own line, the player's lines stay, and a volume given for the run is not kept.
fresh zoom "0100"
conf="$XDG_CONFIG_HOME/velnor/velnor.conf"
mkdir -p "$(dirname "$conf")"
printf '# mine\nzoom = 1\nmusic_volume = 80 ; quiet\n' >"$conf"
start --no-launcher --music-volume 30
wait_window 320x240
xdotool windowsize "$wid" 960 720
for _ in $(seq 50); do grep -q '^zoom = 3$' "$conf" && break; sleep 0.2; done
grep -q '^zoom = 3$' "$conf" || fail "velnor.conf holds: $(cat "$conf")"
keys F6 F7
for _ in $(seq 50); do grep -q '^effects_volume = 90$' "$conf" && break; sleep 0.2; done
[ "$(cat "$conf")" = "$(printf '# mine\nzoom = 3\nmusic_volume = 80 ; quiet\neffects_volume = 90')" ] ||
    fail "velnor.conf holds: $(cat "$conf")"
keys Escape
wait_end Escape
rm "$conf"

case=all
echo "launcher_window: passed"
