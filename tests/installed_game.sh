#!/usr/bin/env bash
# The game as installed under a root folder (the command in usr/games, the programs in
# usr/lib/games/velnor, the data in usr/share/games/velnor), run with no display by a user with
# an empty home: it starts with the installed data, its four channel programs run from the
# installed programs with their sounds, it ends cleanly on SIGTERM, the settings and the replay
# go to the user's home, and nothing is written under the root.
# Usage: bash installed_game.sh <root>
set -euo pipefail
root=$(realpath "${1:?usage: installed_game.sh <root>}")
programs=$root/usr/lib/games/velnor
work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "installed_game: $*"
    echo "--- game's error output:"
    cat "$work/stderr"
    exit 1
}

# The brumo processes whose parent is the pid given, with the program each runs.
channels() {
    for stat in /proc/[0-9]*/stat; do
        { read -r p _ _ parent _ < "$stat"; } 2>/dev/null || continue
        [ "$parent" = "$1" ] && readlink "/proc/$p/exe" 2>/dev/null
    done | grep '/brumo$' || true
}

snapshot() { find "$root" -printf '%p %s %T@\n' | sort; }
snapshot > "$work/before"

mkdir "$work/home"
: >"$work/stderr"
mkdir -m 700 "$work/run"
"$root/usr/games/velnor" --version | grep -qx 'velnor [0-9.]*' || fail "no version from the command"
# A bare environment, but for the sanitizers' settings when the suite runs under them.
env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run" \
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
    ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
    "$root/usr/games/velnor" --no-launcher 2>"$work/stderr" &
pid=$!
for _ in $(seq 150); do
    [ "$(channels "$pid" | wc -l)" -eq 4 ] && break
    kill -0 "$pid" 2>/dev/null || fail "the game ended at its start"
    sleep 0.1
done
[ "$(channels "$pid" | wc -l)" -eq 4 ] || fail "$(channels "$pid" | wc -l) channel programs, not 4"
[ "$(channels "$pid" | sort -u)" = "$programs/brumo/brumo" ] ||
    fail "channel programs run from $(channels "$pid" | sort -u | tr '\n' ' ')"
sleep 1 # each has played its chime
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the game ended with status $status"
[ ! -s "$work/stderr" ] || fail "the game or a channel program complained"
[ -s "$work/home/.config/velnor/config.cfg" ] || fail "no settings in ~/.config/velnor"
[ -s "$work/home/.local/share/velnor/replays/last.rep" ] || fail "no replay in ~/.local/share/velnor"
snapshot > "$work/after"
diff "$work/before" "$work/after" > "$work/changes" || fail "written under $root: $(cat "$work/changes")"
echo "the installed game runs from $programs with its data in $root/usr/share/games/velnor"
