#!/usr/bin/env bash
# velnor-sim end to end: the same inputs give the same dump, picture and sound log byte for
# byte, and bad input ends with a one-line message and a non-zero status.
set -euo pipefail
build=$1
sim=$build/velnor-sim
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Weave and fire with the rapid button for 4000 passes.
for ((i = 0; i < 4000; i++)); do
    echo "$(( (i / 45) % 3 - 1 )) $(( (i / 97) % 3 - 1 )) 4"
done > "$work/bot.txt"

for run in a b; do
    "$sim" --stage 1 --passes 4000 --input "$work/bot.txt" --dump-json "$work/$run.json" \
        --png "$work/$run.png" --sound-log "$work/$run.log"
done
cmp "$work/a.json" "$work/b.json"
cmp "$work/a.png" "$work/b.png"
cmp "$work/a.log" "$work/b.log"
grep -q '"digest": "[0-9a-f]\{16\}"' "$work/a.json"

# --no-draw: the same state and sounds without drawing a picture.
"$sim" --stage 1 --passes 4000 --input "$work/bot.txt" --no-draw --dump-json "$work/n.json" \
    --sound-log "$work/n.log"
cmp "$work/a.json" "$work/n.json"
cmp "$work/a.log" "$work/n.log"
grep -q '^1 music brumo/bgm01$' "$work/a.log"

# --config: read like the game's own file, and written at the title's start.
printf '\0\0\x40\0\0\0\0ABC\x39\x30\0\0\0' > "$work/config.cfg"
"$sim" --config "$work/config.cfg" --passes 2 --dump-json "$work/c.json"
grep -q '"HiScore": 12345' "$work/c.json"
grep -q '"Difficulty": "HARD"' "$work/c.json"
[ "$(od -An -tx1 -j7 -N3 "$work/config.cfg" | tr -d ' ')" = 414243 ]

# A bad script line names the script, the line and the column.
printf 'stage,01,4000,0.5\nenemy,4000,1,x,0,0,0,0,0,1,30,0,0,0,0,0,0,0,0,0,0\n' > "$work/bad.txt"
if "$sim" --stage 1 --script "1=$work/bad.txt" --passes 3 2> "$work/err.txt"; then
    echo "a bad script line was accepted"; exit 1
fi
grep -q "bad.txt, line 2, column 3" "$work/err.txt"
[ "$(wc -l < "$work/err.txt")" -eq 1 ]

# Missing data: a message naming the file.
mkdir "$work/empty"
if "$sim" --data "$work/empty" --passes 1 2> "$work/err.txt"; then
    echo "missing data was accepted"; exit 1
fi
grep -q "chip.png" "$work/err.txt"
# Stopped by a signal in the middle of a long run, it leaves no temporary behind, and ends as
# that signal ends a program.
set -m # background runs take Ctrl-C's signal as a foreground one would
for signal in INT TERM; do
    mkdir "$work/stopped-$signal"
    "$sim" --stage 1 --passes 100000000 --no-draw --sound-log "$work/stopped-$signal/sound.log" &
    pid=$!
    for ((tries = 0; tries < 600; tries++)); do
        [ -n "$(ls -A "$work/stopped-$signal")" ] && break
        sleep 0.05
    done
    [ -n "$(ls -A "$work/stopped-$signal")" ] || { echo "no temporary while writing"; exit 1; }
    kill -"$signal" "$pid"
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq $((128 + $(kill -l "$signal"))) ] || { echo "SIG$signal: status $status"; exit 1; }
    left=$(ls -A "$work/stopped-$signal")
    [ -z "$left" ] || { echo "SIG$signal left $left"; exit 1; }
done
set +m

echo "sim replay checks passed"
