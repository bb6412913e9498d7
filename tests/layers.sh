#!/usr/bin/env bash
# Layers point one way: a folder includes only from its own layer and the layers below it,
# and the layers of the game itself include no platform header (SDL, GTK, sockets, unistd,
# fontconfig), so everything below the frontends runs headless.
set -euo pipefail
cd "$(dirname "$0")/.."

# Layer of each folder under velnor/, and of the frontends' own folders.
declare -A layer=([core]=0 [behaviours]=1 [player]=1 [screens]=1 [game]=2
                  [platform]=3 [sound]=3 [launcher]=3)
fail=0
for dir in "${!layer[@]}"; do
    [ -d "velnor/$dir" ] || continue
    while IFS=: read -r file line text; do
        target=$(sed -E 's/.*#include *"(\.\.\/)?([a-z_]+)\/.*/\2/' <<< "$text")
        [ -n "${layer[$target]+x}" ] || continue
        if [ "${layer[$target]}" -gt "${layer[$dir]}" ]; then
            echo "$file:$line: $dir includes $target, a layer above it: $text"
            fail=1
        fi
    done < <(grep -nE '#include *"(\.\./)?[a-z_]+/' -r "velnor/$dir" || true)
done

hits=$(grep -rnE '#include *[<"](SDL|gtk/|gdk/|sys/socket|sys/un|unistd|fontconfig)' \
    velnor/core velnor/behaviours velnor/player velnor/screens velnor/game || true)
if [ -n "$hits" ]; then
    echo "platform headers below the frontends:"
    echo "$hits"
    fail=1
fi
[ "$fail" -eq 0 ] && echo "layers point one way; the game below the frontends is platform-free"
exit "$fail"
