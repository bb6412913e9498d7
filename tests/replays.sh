#!/usr/bin/env bash
# The stored scenario replays verify headless; a changed result is caught at its pass; bad
# replay files are one clear line and a non-zero status; frames are written for a bug report;
# re-recording says what changed and puts the expected digests back.
set -euo pipefail
build=$1
sim=$build/velnor-sim
replays=$(cd "$(dirname "$0")/replays" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "replays: $*"
    exit 1
}

for file in "$replays"/*.rep; do
    "$sim" --check "$file"
done

# Refused in one line with a non-zero status: name, file, part of the message.
refused() {
    if "$sim" --check "$2" 2> "$work/err"; then fail "$1 was accepted"; fi
    [ "$(wc -l < "$work/err")" -eq 1 ] || fail "$1: not one line: $(cat "$work/err")"
    grep -qF -- "$3" "$work/err" || fail "$1: unexpected message: $(cat "$work/err")"
}
sample=$replays/options.rep
line=$(grep -n '^input' "$sample" | sed -n 3p | cut -d: -f1)
sed "${line}s/.*/input 0 0 99/" "$sample" > "$work/badline.rep"
refused "a bad line" "$work/badline.rep" "badline.rep, line $line: BUTTONS must be"
sed 's/^program .*/program 0.0/' "$sample" > "$work/old.rep"
refused "another version" "$work/old.rep" "old.rep was recorded by velnor 0.0 and this is velnor"
head -n -1 "$sample" > "$work/cut.rep"
refused "a file cut short" "$work/cut.rep" "cut.rep: is cut short"
sed 's/^velnor-replay 1/velnor-replay 7/' "$sample" > "$work/format.rep"
refused "another format" "$work/format.rep" "replay format 7 is not the one"
stage=$(grep -n '^stage' "$sample" | cut -d: -f1)
sed "${stage}s/.*/stage 1e20/" "$sample" > "$work/stage.rep"
refused "a stage the game cannot start" "$work/stage.rep" \
    "stage.rep, line $stage: the stage must be a number within 32 bits, not \"1e20\""
# A check that compares nothing fails.
grep -v '^check\|^trace' "$sample" > "$work/nothing.rep"
refused "a replay with nothing to check" "$work/nothing.rep" \
    "nothing.rep holds no checks and no trace: there is nothing to check it against"

# One expected trace entry changed: caught at its pass, then re-recorded back.
awk '/^trace 289 / { $3 = (substr($3, 1, 1) == "A" ? "B" : "A") substr($3, 2) } { print }' \
    "$sample" > "$work/changed.rep"
refused "a changed pass" "$work/changed.rep" "changed.rep: pass 289 differs in state"
"$sim" --regolden "$work/changed.rep" > "$work/out"
grep -qF "changed.rep: first change: pass 289 differs in state" "$work/out" ||
    fail "re-recording said: $(cat "$work/out")"
cmp "$work/changed.rep" "$sample" || fail "re-recording did not restore the expected digests"
"$sim" --regolden "$work/changed.rep" | grep -qF "changed.rep: unchanged" ||
    fail "a second re-recording changed something"

# Without a trace, a changed check tells the second it fell in.
grep -v '^trace' "$sample" |
    awk '/^check 281 / { $4 = "0000000000000000" } { print }' > "$work/checks.rep"
refused "a changed check" "$work/checks.rep" "checks.rep: passes 222 to 281 differ in state"

# Frames for a bug report.
"$sim" --replay "$sample" --passes 240 --frames "$work/frames" --every 120
for pass in 000120 000240; do
    [ "$(head -c 4 "$work/frames/pass-$pass.png" | od -An -c | tr -d ' ')" = '211PNG' ] ||
        fail "no frame for pass $pass"
done
[ "$(ls "$work/frames" | wc -l)" -eq 2 ] || fail "frames other than every 120 passes"
echo "replays: all stored replays match; bad files refused; changes caught and re-recorded"
