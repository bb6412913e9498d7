# What a window test sets up inside its virtual display, sourced by each with `build` set and
# NAME as its argument: a work folder that goes at the end with the game started there (`pid`)
# stopped, `fail` naming the test and showing the game's error output ($work/stderr), and
# `game`, the program in a private copy of the program folder whose stored choice is window
# mode, past the launcher.

work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

window_test=$1
fail() {
    echo "$window_test: $*"
    echo "--- game's error output:"
    cat "$work/stderr" 2>/dev/null
    exit 1
}

# In a sanitizer build, the display and bus libraries keep allocations until exit; the game's
# own memory is leak-checked by the headless tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
cp -r "$build/dist" "$work/dist"
printf '\x01\x00' >"$work/dist/config.cfg"
game="$work/dist/velnor"
