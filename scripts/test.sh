#!/usr/bin/env bash
# Installs what is missing, builds once, and runs every test (unit, protocol, UI under Xvfb, end to end).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh
build_dir=${KELVARDESK_BUILD_DIR:-build}
export QTWEBENGINE_DISABLE_SANDBOX=1
cd "$build_dir"
xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure --timeout 300 "$@"
