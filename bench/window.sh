#!/usr/bin/env bash
# The game under a virtual X display in window mode with the 640×480 game, the whole process
# tree counted (the game and its four channel programs): the time from the start to the first
# picture (median of several starts), then the share of one core taken on the title, on the
# menu (a picture that does not change), in stage-1 play and paused in it, the proportional
# memory of every process, the game's own resident memory, and the frame rate its caption shows.
# The game plays to a sound server of its own (PulseAudio with a null sink) whose share is counted
# beside the X server's, with the dropouts of the sound the sink received (runs of exact silence
# of 5 ms or more while the music plays), the streams that came or went while each phase was
# measured, and the names the streams give; with SDL_AUDIODRIVER=dummy it plays to no server.
# LOAD=N runs N CPU-bound processes beside the game while it is measured.
# Usage: bash window.sh <build dir> [seconds per phase] [window width: 640 or 1280] [starts]
set -u
build=${1:?usage: window.sh <build dir> [seconds] [640|1280] [starts]}
seconds=${2:-20}
width=${3:-640}
starts=${4:-5}

if [ "${5:-}" != --inside-x ]; then
    . "$(dirname "$0")/../tests/xvfb.sh"
    require_tools window xvfb-run xdotool xev stdbuf pgrep od
    [ "${SDL_AUDIODRIVER:-}" = dummy ] || require_tools window pulseaudio pactl parec
    # The window opens at the largest whole zoom that fits the screen.
    case $width in
    640) screen=1024x768 ;;
    1280) screen=1600x1200 ;;
    *) echo "window: the window is 640 or 1280 wide"; exit 2 ;;
    esac
    in_virtual_display 0 "$screen" bash "$0" "$build" "$seconds" "$width" "$starts" --inside-x
    exit
fi

# A private copy of the run tree, so the choices below do not touch the build's settings, and
# private folders for the replay every game leaves.
work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "${watcher:-}" ]; then # the display's end would end it too
        pkill -P "$watcher" 2>/dev/null
        wait "$watcher" 2>/dev/null
    fi
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null; fi
    for p in ${load:-}; do kill "$p" 2>/dev/null; done
    [ -n "${sound_server:-}" ] && stop_sound_server
    rm -rf "$work"
}
trap cleanup EXIT
cp -r "$build/dist" "$work/dist"
# Launcher bytes: window mode (1) and the 640×480 game (4).
printf '\x05\x00' > "$work/dist/config.cfg"
export XDG_DATA_HOME=$work/share XDG_CONFIG_HOME=$work/config
if [ "${SDL_AUDIODRIVER:-}" = dummy ]; then
    sound_server=
else
    . "$(dirname "$0")/../tests/pulse.sh"
    start_sound_server "$work" || { echo "window: the sound server did not start"; exit 1; }
    export SDL_AUDIODRIVER=pulseaudio
fi
# The X server of this display.
xserver=$(for p in $(pgrep -x Xvfb); do
    [ "$(tr '\0' ' ' <"/proc/$p/cmdline" | awk '{ print $2 }')" = "$DISPLAY" ] && echo "$p"
done)

now() { date +%s.%N; }
# The moment each window is mapped (a window shows with its first picture), as the display
# reports it: cheaper and sharper than asking for the window over and over. Stopped at the end,
# quietly.
(stdbuf -oL xev -root -event substructure 2>/dev/null | while read -r line; do
    case $line in MapNotify*) now >> "$work/maps" ;; esac
done) 2>/dev/null &
watcher=$!
sleep 0.5
# The game's window, once it shows.
wid=
await_window() {
    for _ in $(seq 3000); do
        [ -s "$work/maps" ] && wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -n 1)
        [ -n "$wid" ] && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.01
    done
    echo "window: no window"
    cat "$work/stderr"
    exit 1
}
start_game() {
    rm -f "$work/maps"
    wid=
    "$work/dist/velnor" --no-launcher 2>"$work/stderr" &
    pid=$!
}
quit_game() {
    xdotool windowfocus "$wid" 2>/dev/null
    xdotool key Escape
    wait "$pid"
    pid=
}

# Start to first picture, several starts; each game is ended once its channels have linked.
firsts=()
for _ in $(seq "$starts"); do
    t0=$(now)
    start_game
    await_window
    firsts+=("$(echo "$(head -n 1 "$work/maps") - $t0" | bc)")
    sleep 1.5
    quit_game
done
printf '%s\n' "${firsts[@]}" | sort -n |
    awk '{ v[NR] = $1 } END { printf "start to first picture %.3f s (median of %d, %.3f to %.3f)\n",
                              NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, NR, v[1], v[NR] }'

# Seconds on a CPU of the given processes, one figure per process, threads that ended included.
hz=$(getconf CLK_TCK)
cpu_seconds() {
    local p
    for p in "$@"; do awk -v hz="$hz" '{ printf "%.2f ", ($14 + $15) / hz }' "/proc/$p/stat"; done
}
channels() { pgrep -P "$pid" | tr '\n' ' '; }
# The CPU-bound processes beside the game, at its priority, while it is measured.
load=
for _ in $(seq "${LOAD:-0}"); do
    (while :; do :; done) &
    load+=" $!"
done
# measure NAME: the share of a core of the game and of each channel over $seconds, of the sound
# server and the X server, and the whole cost; with a sound server, the dropouts it played and
# the streams that came or went meanwhile.
measure() {
    local procs before after t0 t1 recorder events
    procs="$pid $(channels)"
    if [ -n "$sound_server" ]; then
        parec -d null.monitor --raw --format=s16le --rate=44100 --channels=2 >"$work/$1.raw" &
        recorder=$!
        pactl subscribe >"$work/$1.events" 2>/dev/null &
        events=$!
    fi
    before=$(cpu_seconds $procs ${sound_server:-$xserver} $xserver)
    t0=$(now)
    sleep "$seconds"
    after=$(cpu_seconds $procs ${sound_server:-$xserver} $xserver)
    t1=$(now)
    awk -v name="$1" -v b="$before" -v a="$after" -v t="$(echo "$t1 - $t0" | bc)" \
        -v server="${sound_server:+yes}" 'BEGIN {
        n = split(b, bs, " "); split(a, as, " ")
        for (i = 1; i <= n; ++i) p[i] = 100 * (as[i] - bs[i]) / t
        for (i = 1; i <= n - 2; ++i) game += p[i]
        if (server) sound = p[n - 1]
        printf "%-6s %5.2f %% of a core: game %.2f, channels", name, game, p[1]
        for (i = 2; i <= n - 2; ++i) printf " %.2f", p[i]
        printf "; sound server %.2f, X server %.2f; whole cost %.2f\n", sound, p[n], game + sound + p[n] }'
    if [ -n "$sound_server" ]; then
        kill "$recorder" "$events"
        wait "$recorder" "$events" 2>/dev/null
        echo "       dropouts $(dropouts "$work/$1.raw"); streams created or removed:" \
            "$(grep -c "on sink-input" "$work/$1.events")"
    fi
}

start_game
await_window
sleep 3 # past the start-up
measure title
xdotool windowfocus "$wid" 2>/dev/null
xdotool key z # the main menu: its cursor waits for the player
sleep 1
measure menu
# Through the menu and the selection into stage 1; then fire and sway from side to side.
for key in z Up z Up z; do
    xdotool key "$key"
    sleep 0.4
done
sleep 1
xdotool keydown c
(for _ in $(seq "$seconds"); do
    xdotool keydown Left
    sleep 0.5
    xdotool keyup Left keydown Right
    sleep 0.5
    xdotool keyup Right
done) &
sway=$!
measure play
wait "$sway"
xdotool keyup c
caption=$(xdotool getwindowname "$wid")
xdotool key p # paused: the picture stays, dimmed
sleep 1
measure pause
xdotool key p
procs="$pid $(channels)"
pss=$(for p in $procs; do awk '/^Pss:/ { print $2 }' /proc/"$p"/smaps_rollup; done |
    awk '{ s += $1; if (NR == 1) g = $1 } END { printf "%.1f MB (game %.1f MB)", s / 1024, g / 1024 }')
rss=$(awk '/VmRSS/ { r = $2 } /VmHWM/ { h = $2 } END { printf "%.0f MB (peak %.0f MB)", r / 1024, h / 1024 }' \
    "/proc/$pid/status")
threads=$(for p in $procs; do awk '/^Threads:/ { print $2 }' "/proc/$p/status"; done |
    awk '{ s += $1 } END { print NR " processes, " s " threads" }')
streams=
[ -n "$sound_server" ] && streams="$(pactl list short sink-inputs | wc -l) now, named $(pactl list sink-inputs |
    sed -n 's/^[[:space:]]*\(application.name\|application.icon_name\|media.role\) = /\1 /p' | tr '\n' ' ')"
quit_game

echo "window ${width}-wide, caption $caption${LOAD:+, beside $LOAD CPU-bound processes}"
[ -n "$sound_server" ] && echo "sound streams: $streams"
echo "memory: PSS of all $pss, game resident $rss; $threads"
