#!/usr/bin/env bash
# The Debian package as a user gets it: it holds only the program and its desktop files, lintian finds no error,
# and, where this runs as root (CI), apt-get installs it with everything it needs and the installed command
# draws the same welcome page as the build tree's program. The package has no maintainer scripts, so removing it
# cannot touch the user's data.
# Elsewhere the install steps are skipped (exit 77, which ctest shows as skipped).
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "package-check: $*" >&2
    exit 1
}

deb=$(KELVARDESK_BUILD_DIR=$build_dir "$source_dir/scripts/package.sh")
echo "package-check: $deb"

# Only installed files: no test, benchmark, source or build-tree file.
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files"
if grep -E '\.(cpp|h|hpp|qml|cmake|o|a)$|/tests?/|test|bench|CMake' "$work/files"; then
    fail "the package holds files that are not the program's"
fi
for wanted in ./usr/bin/kelvardesk ./usr/lib/kelvardesk/kelvarDesk ./usr/lib/kelvardesk/libkelvardesk_app.so \
    ./usr/share/applications/dev.kelvar.KelvarDesk.desktop ./usr/share/metainfo/dev.kelvar.KelvarDesk.metainfo.xml \
    ./usr/share/icons/hicolor/256x256/apps/kelvardesk.png ./usr/share/doc/kelvardesk/copyright \
    ./usr/share/doc/kelvardesk/licences/qt.txt; do
    grep -qxF "$wanted" "$work/files" || fail "the package lacks $wanted"
done

# Errors fail; warnings and notes are printed for whoever reads the log.
lintian --no-tag-display-limit "$deb" | tee "$work/lintian" || true
if grep -q '^E:' "$work/lintian"; then
    fail "lintian reports errors"
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "package-check: not root, so the package is not installed here"
    exit 77
fi
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$deb" >/dev/null
installed=$(command -v kelvardesk) || fail "no kelvardesk command after installing"

# The same welcome page from an empty data folder, drawn by the same software renderer.
shoot() {
    mkdir -p "$work/data-$1"
    KELVARDESK_DATA_DIR="$work/data-$1" KELVARDESK_RENDERER=software QT_QPA_PLATFORM=xcb \
        timeout 60 "$2" --screenshot "$work/$1.png" --screenshot-delay 1500
}
shoot installed "$installed"
shoot built "$build_dir/src/kelvarDesk"
cmp -s "$work/installed.png" "$work/built.png" || fail "the installed program draws another page than the built one"

apt-get remove -y -qq kelvardesk >/dev/null
[ ! -e /usr/bin/kelvardesk ] || fail "removing the package left the command"
echo "package-check: installed, drew the welcome page, removed"
