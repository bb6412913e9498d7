# A game played in the window under a virtual X display (xdotool at the keys) is recorded, in
# the --record file and in last.rep, and verifies headless; watched again in the window it runs
# to its end with F2 pausing and F3 stepping one pass; a replay of another version is refused.
# Usage: bash window_replay.sh <build dir>
set -u

build=${1:?usage: window_replay.sh <build dir>}
game="$build/dist/velnor"
sim="$build/velnor-sim"

if [ "${2:-}" != --inside-x ]; then
    . "$(dirname "$0")/xvfb.sh"
    require_tools window_replay xvfb-run xdotool import compare
    [ -x "$game" ] || { echo "window_replay: $game is missing"; exit 1; }
    in_virtual_display 240 1024x768 bash "$0" "$build" --inside-x
    exit
fi

. "$(dirname "$0")/window_game.sh" window_replay
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"

# Starts the game with the arguments given and waits for its window (sets pid and wid).
start() {
    "$game" "$@" 2>"$work/stderr" &
    pid=$!
    wid=
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || fail "the game ended before its window appeared"
        wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -n 1)
        [ -n "$wid" ] && break
        sleep 0.2
    done
    [ -n "$wid" ] || fail "no window after 20 seconds"
    xdotool windowfocus "$wid" 2>/dev/null
}

# Waits for the game to end by itself and gives its status.
finish() {
    for _ in $(seq 150); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    kill -0 "$pid" 2>/dev/null && fail "the game is still running after 30 seconds"
    wait "$pid"
    status=$?
    pid=
    return "$status"
}

shot() {
    import -window "$wid" "$work/$1.png" 2>/dev/null || fail "no screenshot"
}

# Play: through the menu and the selection into stage 1, move and fire, then Escape.
start --no-launcher --record "$work/played.rep"
sleep 1.5
for key in z z Up z Up z; do
    xdotool key "$key"
    sleep 0.4
done
sleep 1
xdotool keydown c keydown Left
sleep 1.5
xdotool keyup Left keydown Up
sleep 1.5
xdotool keyup Up keydown Right
sleep 1.5
xdotool keyup Right keyup c
xdotool key Escape
finish || fail "the game ended with an error while recording"

last="$XDG_DATA_HOME/velnor/replays/last.rep"
cmp "$work/played.rep" "$last" || fail "last.rep is not the game just played"
grep -q '^check [0-9]* play ' "$work/played.rep" || fail "the recording never reached stage 1"
"$sim" --check "$work/played.rep" || fail "the recording does not verify headless"

# Watch it: F2 holds the picture, F3 moves it on a pass at a time, F2 again lets it run out.
start --replay "$work/played.rep"
sleep 6 # well into stage 1, where every pass moves the picture
xdotool key F2
sleep 0.5
shot a
sleep 0.5
shot b
compare -metric AE "$work/a.png" "$work/b.png" null: 2>/dev/null || fail "F2 did not pause"
stepped=
for _ in $(seq 30); do
    xdotool key F3
    sleep 0.3
    shot c
    compare -metric AE "$work/b.png" "$work/c.png" null: 2>/dev/null || { stepped=1; break; }
done
[ -n "$stepped" ] || fail "F3 did not step"
xdotool key F2
finish || fail "watching the replay ended with an error"
grep -q "parts ways" "$work/stderr" && fail "the watched replay parted ways with the game"
cmp "$work/played.rep" "$last" || fail "watching a replay replaced last.rep"

# Another version: one line, before any window.
sed 's/^program .*/program 0.0/' "$work/played.rep" > "$work/old.rep"
"$game" --replay "$work/old.rep" 2>"$work/stderr" && fail "a replay of another version was played"
[ "$(wc -l < "$work/stderr")" -eq 1 ] && grep -q "recorded by velnor 0.0" "$work/stderr" ||
    fail "another version: $(cat "$work/stderr")"
# A stage map that cannot be read ends the game as that stage starts, in one line that names it.
mv "$work/dist/data/map01.png" "$work/map01.png"
start --replay "$work/played.rep"
finish && fail "the game played on without the map of stage 1"
[ "$(wc -l < "$work/stderr")" -eq 1 ] &&
    grep -q "^velnor: cannot read picture .*/map01.png: No such file or directory (rebuild" \
        "$work/stderr" || fail "without the map of stage 1: $(cat "$work/stderr")"
mv "$work/map01.png" "$work/dist/data/map01.png"
echo "window_replay: passed ($(grep -c '^check' "$work/played.rep") checks recorded and verified)"
