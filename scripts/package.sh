#!/usr/bin/env bash
# Builds the program and makes the Debian package from the same build tree; prints the package's path.
# Install it with: sudo apt-get install ./build/kelvardesk_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${KELVARDESK_BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" --parallel "$(nproc)" --target kelvarDesk debian_changelog >&2
(cd "$build_dir" && cpack -G DEB >&2)
ls -t "$build_dir"/kelvardesk_*.deb | head -n 1
