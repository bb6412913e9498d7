#!/usr/bin/env bash
# `cmake --install` lays the game out as a Debian game: the command in games/, the programs in
# lib/games/velnor, the data in share/games/velnor, with a menu entry, AppStream metadata, the
# icons at every size and a manual page; and the game runs from there.
set -euo pipefail
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" --prefix /usr > /dev/null
for f in usr/lib/games/velnor/velnor usr/lib/games/velnor/brumo/brumo \
    usr/lib/games/velnor/velnor-launcher.so \
    usr/share/games/velnor/data/chip.png usr/share/games/velnor/data/stage01.txt \
    usr/share/games/velnor/brumo/se00.wav usr/share/games/velnor/brumo/bgm01.ogg \
    usr/share/games/velnor/locale/ja/LC_MESSAGES/velnor.mo \
    usr/share/applications/velnor.desktop usr/share/metainfo/io.github.velnor.velnor.metainfo.xml \
    usr/share/man/man6/velnor.6.gz usr/share/doc/velnor/copyright usr/share/doc/velnor/changelog.gz \
    usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/velnor.png; do
    [ -e "$dest/$f" ] || { echo "missing $f"; exit 1; }
done
[ "$(readlink "$dest/usr/games/velnor")" = ../lib/games/velnor/velnor ]
[ "$(readlink "$dest/usr/share/games/velnor/icons")" = ../../icons ]
# Nothing but the two programs can be run, and they only from lib.
[ "$(find "$dest" -type f -perm /111 | sed "s|^$dest/||" | sort | tr '\n' ' ')" = \
    "usr/lib/games/velnor/brumo/brumo usr/lib/games/velnor/velnor " ]
echo "install tree is complete"
bash "$(dirname "$0")/installed_game.sh" "$dest"
