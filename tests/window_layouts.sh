# The keys by their labels under other keyboard layouts (US, German, French) in a virtual X
# display: with button 2 set in velnor.conf to the letter that sits where Z is on a US keyboard,
# the key labelled Z is button 1 and that letter button 2. Each game is recorded, and the
# recording verifies headless.
# Usage: bash window_layouts.sh <build dir>
set -u

build=${1:?usage: window_layouts.sh <build dir>}
game="$build/dist/velnor"
sim="$build/velnor-sim"

if [ "${2:-}" != --inside-x ]; then
    . "$(dirname "$0")/xvfb.sh"
    require_tools window_layouts xvfb-run xdotool setxkbmap
    [ -x "$game" ] || { echo "window_layouts: $game is missing"; exit 1; }
    in_virtual_display 240 1024x768 bash "$0" "$build" --inside-x
    exit
fi
. "$(dirname "$0")/xvfb.sh"

. "$(dirname "$0")/window_game.sh" window_layouts
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/velnor"

# LAYOUT LETTER: the letter on the key where a US keyboard has Z.
for case in "us y" "de y" "fr w"; do
    set -- $case
    layout=$1 other=$2
    setxkbmap "$layout" || fail "setxkbmap $layout failed"
    echo "key_button2 = ${other^^}" >"$XDG_CONFIG_HOME/velnor/velnor.conf"
    rep="$work/$layout.rep"
    "$game" --no-launcher --record "$rep" 2>"$work/stderr" &
    pid=$!
    wid=$(wait_for_window "$pid")
    [ -n "$wid" ] || fail "$layout: no game window"
    xdotool windowfocus "$wid" 2>/dev/null
    sleep 1
    # The letter held, then Z: the buttons the game saw, in the order it saw them.
    for key in "$other" z; do
        xdotool keydown "$key"
        sleep 0.5
        xdotool keyup "$key"
        sleep 0.3
    done
    xdotool key Escape
    wait_for_end "$pid" || fail "$layout: the game did not end well after Escape"
    pid=
    seen=$(awk '$1 == "input" && $4 != 0 { print $4 }' "$rep" | uniq | tr '\n' ' ')
    [ "$seen" = "2 1 " ] ||
        fail "$layout: the key labelled ${other^^}, then the one labelled Z gave buttons \"$seen\", not \"2 1 \""
    "$sim" --check "$rep" >/dev/null || fail "$layout: the recording does not verify headless"
done
echo "window_layouts: passed (us, de, fr: the key labelled Z is button 1)"
