#!/usr/bin/env bash
# Installs what is missing, builds, and starts KelvarDesk. Without a display it starts under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh
app=${KELVARDESK_BUILD_DIR:-build}/src/kelvarDesk
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: starting under Xvfb (screen 1600x1000)."
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$app" "$@"
fi
exec "$app" "$@"
