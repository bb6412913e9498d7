# The launcher in the desktop's language, read back from its widgets under a virtual X display:
# Japanese under a Japanese desktop, English under any other, every text fitting its place. Then
# the launcher of the installed game (`cmake --install` into a throwaway folder), as a desktop
# sees its window: its caption in the desktop's language, and the game's icon.
# Usage: bash launcher_language.sh <build dir>
set -u

build=${1:?usage: launcher_language.sh <build dir>}
here=$(dirname "$0")

if [ "${2:-}" != --inside-x ]; then
    . "$here/xvfb.sh"
    require_tools launcher_language xvfb-run xdotool xprop convert
    for l in ja_JP en_US; do
        locale -a 2>/dev/null | grep -qix "$l.utf-\?8" ||
            { echo "launcher_language: the $l.UTF-8 locale is missing (make deps makes it)"; exit 1; }
    done
    in_virtual_display 120 1024x768 bash "$0" "$build" --inside-x
    exit
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
export NO_AT_BRIDGE=1
failed=0

# expect LANGUAGE-FILE VARIABLE=VALUE...: the dialog under these variables (and no others of
# the language's) shows the texts of tests/launcher/LANGUAGE-FILE.txt.
expect() {
    local want=$1
    shift
    local out
    out=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG "$@" \
        "$build/velnor-launcher-captions" "$build/dist/locale" 2>&1)
    if [ "$out" != "$(cat "$here/launcher/$want.txt")" ]; then
        echo "launcher_language: under $*, not the $want texts:"
        diff <(printf '%s\n' "$out") "$here/launcher/$want.txt"
        failed=1
    fi
}

expect ja LANG=ja_JP.UTF-8
expect en LANG=en_US.UTF-8
# The usual order: LANGUAGE, then LC_ALL, LC_MESSAGES, LANG.
expect ja LANG=en_US.UTF-8 LC_MESSAGES=ja_JP.UTF-8
expect en LANG=ja_JP.UTF-8 LC_ALL=en_US.UTF-8
expect en LANG=ja_JP.UTF-8 LANGUAGE=en
expect ja LANG=C.UTF-8 LANGUAGE=ja
# A language with no translation, and none at all.
expect en LANG=de_DE.UTF-8
expect en
# A setting that is not UTF-8 text is one the system cannot use: it is passed over.
expect en LANG=$'\xff'
expect en LANGUAGE=$'\xff' LANG=en_US.UTF-8
expect ja LC_ALL=$'\xfe\xff' LANG=ja_JP.UTF-8

# The installed game's launcher, started as a desktop starts it.
work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null || exit 1
mkdir -m 700 "$work/run"

# The icon of size 64 in a window's _NET_WM_ICON (width, height, then ARGB words), a word a line.
window_icon() {
    xprop -id "$1" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr -d ' ' |
        tr ',' '\n' | awk '{ a[NR] = $1 } END {
            for (i = 1; i + 1 <= NR; i += 2 + a[i] * a[i + 1])
                if (a[i] == 64 && a[i + 1] == 64) for (k = 0; k < 4096; ++k) print a[i + 2 + k] }'
}
# The same words from the installed 64-pixel icon.
png_icon() {
    convert "$1" -depth 8 rgba:- | od -An -v -tu1 -w4 |
        awk '{ printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }'
}

# installed LANGUAGE-FILE LANG: the installed launcher under that desktop language.
installed() {
    local want=$1 lang=$2 wid= title
    env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" HOME="$work/home" \
        XDG_RUNTIME_DIR="$work/run" LANG="$lang" NO_AT_BRIDGE=1 SDL_AUDIODRIVER=dummy \
        ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} "$root/usr/games/velnor" 2>"$work/stderr" &
    pid=$!
    for _ in $(seq 100); do
        wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -n 1)
        [ -n "$wid" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    if [ -z "$wid" ]; then
        echo "launcher_language: the installed launcher did not open under LANG=$lang:"
        cat "$work/stderr"
        failed=1
        return
    fi
    title=$(xdotool getwindowname "$wid")
    if [ "$title" != "$(head -n 1 "$here/launcher/$want.txt")" ]; then
        echo "launcher_language: the installed launcher under LANG=$lang is called \"$title\""
        failed=1
    fi
    if [ "$(window_icon "$wid")" != "$(png_icon "$root/usr/share/icons/hicolor/64x64/apps/velnor.png")" ]; then
        echo "launcher_language: the installed launcher under LANG=$lang does not show the game's icon"
        failed=1
    fi
    kill "$pid"
    wait "$pid" 2>/dev/null
    pid=
}

installed ja ja_JP.UTF-8
installed en en_US.UTF-8

[ "$failed" = 0 ] && echo "launcher_language: passed"
exit "$failed"
