#!/usr/bin/env bash
# The game window under a virtual X display at double size (640×480, window mode), as a player
# leaves it on the title: the share of one core it takes, its peak resident memory, and the
# frames per second its caption shows. Usage: bash window.sh <build dir> [seconds]
set -u
build=${1:?usage: window.sh <build dir> [seconds]}
seconds=${2:-20}

if [ "${3:-}" != --inside-x ]; then
    . "$(dirname "$0")/../tests/xvfb.sh"
    require_tools window xvfb-run xdotool
    in_virtual_display 0 1024x768 bash "$0" "$build" "$seconds" --inside-x
    exit
fi

# A private copy of the run tree, so the choices below do not touch the build's settings.
work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT
cp -r "$build/dist" "$work/dist"
# Launcher bytes: window mode (1) and the 640×480 game (4).
printf '\x05\x00' > "$work/dist/config.cfg"

SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" "$work/dist/velnor" --no-launcher 2>"$work/stderr" &
pid=$!
wid=
for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -n 1)
    [ -n "$wid" ] && break
    sleep 0.2
done
[ -n "$wid" ] || { echo "window: no window"; cat "$work/stderr"; exit 1; }

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
sleep 3 # past the start-up
start=$(ticks)
t0=$(date +%s.%N)
sleep "$seconds"
used=$(($(ticks) - start))
t1=$(date +%s.%N)
caption=$(xdotool getwindowname "$wid")
peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
xdotool windowfocus "$wid" 2>/dev/null
xdotool key Escape
wait "$pid"
pid=
awk -v used="$used" -v hz="$hz" -v t0="$t0" -v t1="$t1" -v peak="$peak" -v caption="$caption" \
    'BEGIN { printf "window 640x480: %.1f %% of a core, %.0f MB peak resident, caption %s\n",
             100 * used / hz / (t1 - t0), peak / 1024, caption }'
