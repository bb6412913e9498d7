#!/usr/bin/env bash
# The core runs headless: no SDL, GTK, socket, unistd or fontconfig header may enter it.
set -euo pipefail
cd "$(dirname "$0")/.."
hits=$(grep -rnE '#include *[<"](SDL|gtk/|gdk/|sys/socket|sys/un|unistd|fontconfig)' \
    velnor/core velnor/player velnor/screens velnor/behaviours || true)
if [ -n "$hits" ]; then
    echo "platform headers in the core:"
    echo "$hits"
    exit 1
fi
echo "core includes are platform-free"
