#!/usr/bin/env bash
# Layers point one way: a folder includes only from itself and the layers below it (never from
# another folder of its own layer, so no two folders include each other), and the layers of
# the game itself include no platform header (SDL, GTK, sockets, unistd, fontconfig), so
# everything below the frontends runs headless and touches no file.
set -euo pipefail
cd "$(dirname "$0")/.."

# Layer of each folder: the code both programs share (common/), the pixel library, the game's
# own folders under velnor/, its replays, then the frontends' folders.
declare -A layer=([common]=0 [pixels]=1 [core]=2 [behaviours]=3 [player]=3 [screens]=3 [game]=4
                  [replay]=5 [platform]=6 [sound]=7 [launcher]=7 [window]=8)
declare -A root=([common]=.)
fail=0
for dir in "${!layer[@]}"; do
    path="${root[$dir]:-velnor}/$dir"
    [ -d "$path" ] || continue
    while IFS=: read -r file line text; do
        target=$(sed -E 's/.*#include *"(\.\.\/)?([a-z_]+)\/.*/\2/' <<< "$text")
        [ -n "${layer[$target]+x}" ] || continue
        if [ "$target" != "$dir" ] && [ "${layer[$target]}" -ge "${layer[$dir]}" ]; then
            echo "$file:$line: $dir includes $target, not a layer below it: $text"
            fail=1
        fi
    done < <(grep -nE '#include *"(\.\./)?[a-z_]+/' -r "$path" || true)
done

# refuse WHAT PATTERN: no line below the frontends may match PATTERN.
refuse() {
    local hits
    hits=$(grep -rnE "$2" velnor/pixels velnor/core velnor/behaviours velnor/player velnor/screens \
        velnor/game velnor/replay ||
        true)
    if [ -n "$hits" ]; then
        echo "$1 below the frontends:"
        echo "$hits"
        fail=1
    fi
}
refuse "platform headers" '#include *[<"](SDL|gtk/|gdk/|sys/socket|sys/un|unistd|fontconfig)'
# Files come and go through the frontends' services: no stream, file system or C file call.
refuse "file access" '#include *<(fstream|filesystem)>|\b(fopen|freopen|fdopen|tmpfile|tmpnam|fread|fwrite|fgets|fputs|fseek|ftell|fclose)\(|(std)?::rename\('
[ "$fail" -eq 0 ] && echo "layers point one way; the game below the frontends is platform-free"
exit "$fail"
