#!/usr/bin/env bash
# The command lines of velnor and velnor-sim: help and version, and every kind of bad command
# line refused before anything starts, with the exit status and a message naming the option.
set -uo pipefail
build=$1
game=$build/dist/velnor
sim=$build/velnor-sim
replay=$(dirname "$0")/replays/options.rep
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# answers STATUS TEXT PROGRAM ARGS...: the program ends with STATUS and says TEXT (on either
# stream).
answers() {
    local want=$1 text=$2
    shift 2
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DISPLAY= timeout 20 "$@" </dev/null \
        >"$work/out" 2>&1
    local status=$?
    if [ "$status" -ne "$want" ] || { [ -n "$text" ] && ! grep -qF -- "$text" "$work/out"; }; then
        echo "options: $*: status $status (not $want), said:"
        cat "$work/out"
        echo "--- expected: $text"
        failed=1
    fi
}

# refused STATUS TEXT PROGRAM ARGS...: a bad command line, answered as above and pointing at
# --help.
refused() {
    answers "$@"
    local program
    program=$(basename "$3")
    if ! grep -qxF "Try '$program --help'." "$work/out"; then
        echo "options: ${*:3}: no pointer at --help"
        failed=1
    fi
}

answers 0 "--music-volume N" "$game" --help
answers 0 "With --developer, F1 shows the developer overlay" "$game" -h
answers 0 "velnor 0.1" "$game" --version
refused 2 "not expected: --bogus" "$game" --bogus
refused 2 "not expected: extra" "$game" extra
refused 2 "--music-volume: takes 0 to 100 in steps of 10, not \"55\"" "$game" --music-volume 55
refused 2 "--effects-volume: takes 0 to 100 in steps of 10, not \"-10\"" "$game" --effects-volume -10
refused 2 "--music-volume: takes 0 to 100 in steps of 10, not \"abc\"" "$game" --music-volume abc
refused 2 "--music-volume: 1 required N missing" "$game" --music-volume
refused 2 "--record: 1 required FILE missing" "$game" --record
refused 2 "--replay: needs a file name" "$game" --replay ""
refused 2 "--record excludes --replay" "$game" --record a --replay b
refused 2 "--max-passes: needs a whole number of passes from 1, not \"0\"" "$game" --max-passes 0
answers 1 "cannot read replay $work/none.rep" "$game" --replay "$work/none.rep"

answers 0 "--regolden FILE..." "$sim" --help
refused 1 "not expected: --bogus" "$sim" --bogus
refused 1 "--passes: needs a whole number from 1 to 100000000, not \"1.5\"" "$sim" --passes 1.5
refused 1 "--passes: 1 required N missing" "$sim" --passes
refused 1 "--scale: needs a whole number from 1 to 2, not \"3\"" "$sim" --scale 3
refused 1 "--stage: needs a stage number, not \"1e20\"" "$sim" --stage 1e20
refused 1 "--set: knows NoEffectPictures" "$sim" --set Foo=1
refused 1 "--set: NoSE needs true, false or a number" "$sim" --set NoSE=maybe
refused 1 "--script: needs a whole number from 0 to 32767, not \"99999\"" "$sim" --script 99999=f
refused 1 "--check needs a replay file" "$sim" --check --passes 3
refused 1 "--regolden: 1 required FILE missing" "$sim" --regolden
refused 1 "--png needs the pictures that --no-draw leaves out" "$sim" --no-draw --png x.png
refused 1 "--stage is set by the replay" "$sim" --replay "$replay" --stage 1
refused 1 "--regolden takes only replay files" "$sim" --regolden a.rep --replay b.rep
# Good command lines: a number as the game writes it, options given twice, --check alone.
printf 'stage,01,4000,0.5\n' >"$work/script.txt"
answers 0 "" "$sim" --passes 1e2 --set NoSE=1 --set NoBGM=true --script "1=$work/script.txt" --stage 1
answers 0 "passes match" "$sim" --replay "$replay" --passes 5 --check

[ "$failed" -eq 0 ] && echo "options: every command line answered as it should"
exit "$failed"
