#!/usr/bin/env bash
# The sound generator makes the same bytes on every run: a fresh run matches the shipped folder.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/velnor-sound" "$work"
count=0
for f in "$work"/*; do
    cmp "$f" "$build/dist/brumo/$(basename "$f")"
    count=$((count + 1))
done
[ "$count" -eq 21 ] || { echo "made $count files, not 21"; exit 1; }
echo "sound generator is reproducible ($count files)"
