#!/usr/bin/env bash
# The Debian package as CI checks it: lintian finds no error and no warning; the manual page,
# the menu entry and the AppStream metadata pass their checkers; the package installs into a
# throwaway root (dpkg --root, never this machine's /usr), where the installed game runs, and
# removing it there leaves no file of it behind.
# Usage: bash package.sh <package build dir>
set -euo pipefail
build=${1:?usage: package.sh <package build dir>}
debs=("$build"/velnor_*_amd64.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package: not one package in $build"; exit 1; }
deb=${debs[0]}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

echo "== $(basename "$deb"): $(stat -c %s "$deb") bytes, $(dpkg-deb -f "$deb" Installed-Size) KiB installed"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "== lintian (informational tags shown; an error or a warning fails)"
lintian --fail-on error,warning --display-info "$deb"

echo "== installed into a throwaway root"
# Its package list is this machine's, so the dependencies are checked against what is
# installed here; no trigger runs (they would run other packages' programs in that root).
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
dpkg-query -W -f '${binary:Package}\n' | sed "s|.*|$root/var/lib/dpkg/info/&.list|" | xargs touch
dpkg() { command dpkg --root="$root" --log="$root/var/dpkg.log" --force-not-root --no-triggers "$@"; }
dpkg -i "$deb" > /dev/null
desktop-file-validate "$root/usr/share/applications/velnor.desktop"
echo "the menu entry is valid"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$root/usr/share/man/man6/velnor.6.gz" 2>&1 > /dev/null)
[ -z "$warnings" ] || { echo "the manual page has warnings:"; echo "$warnings"; exit 1; }
echo "the manual page renders without warnings"
bash "$(dirname "$0")/installed_game.sh" "$root"

dpkg -r velnor > /dev/null
left=$(find "$root" -mindepth 1 -not -path "$root/var" -not -path "$root/var/*" || true)
[ -z "$left" ] || { echo "left after removal:"; echo "$left"; exit 1; }
echo "the package installs, runs and leaves nothing behind"
