#!/usr/bin/env bash
# Configures once and builds everything (app, tests, benchmarks) into build/ with Ninja and ccache.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${KELVARDESK_BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
cmake --build "$build_dir" --parallel "$(nproc)"
