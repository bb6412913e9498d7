# A sound server of a script's own, as a player's desktop has one: PulseAudio with a null sink
# (the monitor of which records everything played) in a private runtime folder, sourced by the
# sound tests and benchmarks.

# start_sound_server FOLDER: starts the server with its runtime folder under FOLDER and points
# this script and its children at it; sets $sound_server to its pid. False when it does not
# answer within five seconds.
start_sound_server() {
    export XDG_RUNTIME_DIR=$1/pulse-run
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    unset PULSE_SERVER
    pulseaudio --daemonize=no -n --use-pid-file=no --exit-idle-time=-1 \
        -L module-null-sink -L module-native-protocol-unix >"$1/pulse.log" 2>&1 &
    sound_server=$!
    for _ in $(seq 50); do
        pactl info >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    cat "$1/pulse.log"
    return 1
}

# stop_sound_server: ends the server started above.
stop_sound_server() {
    [ -n "${sound_server:-}" ] || return 0
    kill "$sound_server" 2>/dev/null
    wait "$sound_server" 2>/dev/null
    sound_server=
}

# dropouts FILE: the runs of exact silence of at least 5 ms and under a second in a recording of
# the monitor (signed 16-bit stereo at 44.1 kHz), as "COUNT runs, MS ms"; the run at each end is
# not counted (the recording may start and stop in a quiet moment), and longer runs are counted
# apart as quiet spells: the music held by the game, as when the ship is destroyed.
dropouts() {
    od -An -v -td2 -w4 "$1" | awk '
        { if ($1 == 0 && $2 == 0) { ++run; next }
          if (run >= 44100 && NR - run > 1) ++spells
          else if (run >= 221 && NR - run > 1) { ++n; ms += run / 44.1 }
          run = 0 }
        END { printf "%d runs, %.0f ms (%d quiet spells of a second or more)", n, ms, spells }'
}
