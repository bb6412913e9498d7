#!/usr/bin/env bash
# The game and its channel programs as real processes under a virtual X display: four brumo
# per game, each game on its own link; a killed game takes its brumo with it; a closed game
# leaves no brumo and no link behind; without a sound device every process says so in one line
# and nothing else is printed. On a player's sound server (PulseAudio with a null sink, started
# here; skipped where it is not installed) the game plays in one stream for the whole run, named
# velnor with its icon and the role game, which carries the channels' effects and the music.
# Usage: bash sound_processes.sh <build dir>
set -u

build=${1:?usage: sound_processes.sh <build dir>}
game="$build/dist/velnor"

if [ "${2:-}" != --inside-x ]; then
    . "$(dirname "$0")/xvfb.sh"
    require_tools sound_processes xvfb-run
    [ -x "$game" ] && [ -x "$build/dist/brumo/brumo" ] || { echo "sound_processes: no game"; exit 1; }
    in_virtual_display 180 1024x768 bash "$0" "$build" --inside-x
    exit
fi

work=$(mktemp -d)
# Links go to a folder of our own, so that a killed game's leftovers are ours to remove.
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
# A private copy of the program folder whose stored choice is window mode, past the launcher.
cp -r "$build/dist" "$work/dist"
printf '\x01\x00' >"$work/dist/config.cfg"
game="$work/dist/velnor"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "sound_processes: $*"
    for f in "$work"/err*; do echo "--- $f:"; cat "$f"; done
    exit 1
}

# The brumo processes whose parent is the pid given. The files go through cat, which reads on
# past a process that ended since the list was made; awk would stop at it.
channels() {
    cat /proc/[0-9]*/stat 2>/dev/null |
        awk -v parent="$1" '$4 == parent && $2 == "(brumo)" { print $1 }' | sort -n | tr '\n' ' '
}
link_of() { tr '\0' '\n' < "/proc/$1/environ" | sed -n 's/^VELNOR_LINK=//p'; }

# True when the pid given has four channel programs, each past the start of its program (the
# kernel names a process before its environment can be read).
four_channels() {
    local c
    [ "$(channels "$1" | wc -w)" -eq 4 ] || return 1
    for c in $(channels "$1"); do [ -n "$(link_of "$c")" ] || return 1; done
}

# Starts a game with sound driver $2 (or SDL's own choice, as for a player, with "player"); its
# pid in $started once its four channel programs run.
start_game() {
    if [ "$2" = player ]; then
        env -u SDL_AUDIODRIVER "$game" --no-launcher 2>"$work/err$1" &
    else
        SDL_AUDIODRIVER=$2 "$game" --no-launcher 2>"$work/err$1" &
    fi
    started=$!
    pids+=("$started")
    for _ in $(seq 100); do
        four_channels "$started" && return 0
        kill -0 "$started" 2>/dev/null || fail "game $1 ended at start"
        sleep 0.1
    done
    fail "game $1 has $(channels "$started" | wc -w) channel programs, not 4"
}

# True while pid runs; an ended process that its new parent has not collected yet is a zombie.
running() {
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) && [ "$state" != Z ]
}

# Waits for every pid given to end.
gone() {
    for _ in $(seq 100); do
        local alive=0
        for p in "$@"; do running "$p" && alive=1; done
        [ "$alive" -eq 0 ] && return 0
        sleep 0.1
    done
    return 1
}

start_game 1 dummy
g1=$started
start_game 2 dummy
g2=$started
c1=$(channels "$g1")
c2=$(channels "$g2")
l1=$(for c in $c1; do link_of "$c"; done | sort -u)
l2=$(for c in $c2; do link_of "$c"; done | sort -u)
[ "$(wc -l <<< "$l1")" -eq 1 ] && [ "$(wc -l <<< "$l2")" -eq 1 ] || fail "one game, several links"
[ "$l1" != "$l2" ] || fail "two games share the link $l1"
[ -S "$l1" ] && [ -S "$l2" ] || fail "a link socket is missing: '$l1' '$l2'"
[ "$(stat -c %a "$(dirname "$l1")")" = 700 ] || fail "the link folder is open to others"

# A game that is killed outright: its channel programs see the link close and end.
start=$(date +%s%N)
kill -9 "$g1"
# shellcheck disable=SC2086
gone $c1 || fail "channel programs outlived their killed game: $(channels 1)"
echo "channel programs ended $(( ($(date +%s%N) - start) / 1000000 )) ms after their game was killed"
for c in $c2; do running "$c" || fail "the other game lost its channel program $c"; done
rm -rf "$(dirname "$l1")"

# A game closed as the desktop closes it: everything goes, the link folder too.
kill -TERM "$g2"
wait "$g2"
status=$?
# shellcheck disable=SC2086
gone $c2 || fail "channel programs outlived their closed game"
[ "$status" -eq 0 ] || fail "the closed game ended with status $status"
[ -e "$(dirname "$l2")" ] && fail "the link folder $(dirname "$l2") is left behind"

# No sound device and no sound server, SDL trying every driver it has as on a player's machine:
# one line from the game and one from each channel program, nothing from the libraries below,
# and play goes on.
PULSE_SERVER=unix:$work/no-sound-server start_game 3 player
g3=$started
sleep 1
kill -0 "$g3" 2>/dev/null || fail "the game without a sound device ended"
kill -TERM "$g3"
wait "$g3" || fail "the game without a sound device ended badly"
lines=$(grep -v '^CRITICAL' "$work/err3" | wc -l)
[ "$lines" -eq 5 ] || fail "without a sound device: $lines lines, not 5"
[ "$(grep -c '^velnor: .*sound device' "$work/err3")" -eq 1 ] &&
    [ "$(grep -c '^brumo ch[1-4]: no sound device' "$work/err3")" -eq 4 ] ||
    fail "the lines do not say why"

if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null ||
    ! command -v parec >/dev/null; then
    echo "sound_processes: the sound server part skipped, pulseaudio is not installed"
    echo "sound_processes: passed"
    exit 0
fi
. "$(dirname "$0")/pulse.sh"
start_sound_server "$work" || fail "the sound server did not start"
trap 'cleanup; stop_sound_server' EXIT

# sound_server_game N CONFIG: a game on the sound server with launcher bytes CONFIG, its sink
# recorded for two seconds into $work/recN.raw and the streams' coming and going into
# $work/eventsN; the game runs on, its pid in $started.
sound_server_game() {
    printf "$2" >"$work/dist/config.cfg"
    pactl subscribe >"$work/events$1" 2>/dev/null &
    events=$!
    start_game "$1" player
    # From the moment the last channel started, before it has played its first wave.
    parec -d null.monitor --raw --format=s16le --rate=44100 --channels=2 >"$work/rec$1.raw" &
    recorder=$!
    sleep 2
}
stop_recording() {
    kill "$recorder"
    wait "$recorder" 2>/dev/null
}
# stream_property NAME: the property of the one stream on the server.
stream_property() { pactl list sink-inputs | sed -n "s/^[[:space:]]*$1 = \"\(.*\)\"$/\1/p"; }
# heard FILE: the frames of the recording that are not silence.
heard() { od -An -v -td2 -w4 "$1" | awk '$1 != 0 || $2 != 0 { ++n } END { print n + 0 }'; }

# Without music, the channels' waves at the start are all there is to hear.
sound_server_game 4 '\x81\x00'
g4=$started
[ "$(pactl list short sink-inputs | wc -l)" -eq 1 ] ||
    fail "the game plays in $(pactl list short sink-inputs | wc -l) streams"
for property in application.name=velnor application.icon_name=velnor media.role=game; do
    [ "$(stream_property "${property%=*}")" = "${property#*=}" ] ||
        fail "the stream's ${property%=*} is '$(stream_property "${property%=*}")'"
done
stop_recording
[ "$(heard "$work/rec4.raw")" -gt 4410 ] || fail "the channels' waves did not reach the sound server"
kill -TERM "$g4"
wait "$g4" || fail "the game on the sound server ended badly"
kill "$events"
wait "$events" 2>/dev/null
[ "$(grep -c "'new' on sink-input" "$work/events4")" -eq 1 ] &&
    [ "$(grep -c "'remove' on sink-input" "$work/events4")" -eq 1 ] ||
    fail "streams came and went: $(grep sink-input "$work/events4")"

# With music: every quarter of a second of the title holds sound.
sound_server_game 5 '\x01\x00'
g5=$started
stop_recording
kill -TERM "$g5"
wait "$g5" || fail "the game with music ended badly"
kill "$events"
quiet=$(od -An -v -td2 -w4 "$work/rec5.raw" | awk '
    { loud += $1 != 0 || $2 != 0 }
    NR % 11025 == 0 { quiet += loud == 0; loud = 0 }
    END { print quiet + 0 }')
[ "$quiet" -eq 0 ] || fail "the music stopped for $quiet quarters of a second"
[ "$(grep -v '^CRITICAL' "$work/err4" "$work/err5" | wc -l)" -eq 0 ] || fail "the games printed lines"
echo "sound_processes: passed"
