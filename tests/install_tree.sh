#!/usr/bin/env bash
# `cmake --install` lays out the run tree under lib/velnor with a command, a menu entry and an
# icon, and the installed command finds its data through its link.
set -euo pipefail
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" --prefix /usr > /dev/null
for f in usr/lib/velnor/velnor usr/lib/velnor/data/chip.png usr/lib/velnor/data/stage01.txt \
    usr/lib/velnor/brumo/brumo usr/lib/velnor/brumo/se00.wav usr/lib/velnor/brumo/bgm01.ogg \
    usr/lib/velnor/data/velnor.png usr/lib/velnor/locale/ja/LC_MESSAGES/velnor.mo \
    usr/share/applications/velnor.desktop usr/share/icons/hicolor/64x64/apps/velnor.png; do
    [ -e "$dest/$f" ] || { echo "missing $f"; exit 1; }
done
[ "$(readlink "$dest/usr/bin/velnor")" = ../lib/velnor/velnor ]
[ -x "$dest/usr/lib/velnor/velnor" ] && [ -x "$dest/usr/lib/velnor/brumo/brumo" ]
echo "install tree is complete"
