# The launcher in the desktop's language, read back from its widgets under a virtual X display:
# Japanese under a Japanese desktop, English under any other, every text fitting its place.
# Usage: bash launcher_language.sh <build dir>
set -u

build=${1:?usage: launcher_language.sh <build dir>}
here=$(dirname "$0")

if [ "${2:-}" != --inside-x ]; then
    . "$here/xvfb.sh"
    require_tools launcher_language xvfb-run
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

[ "$failed" = 0 ] && echo "launcher_language: passed"
exit "$failed"
