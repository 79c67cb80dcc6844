#!/usr/bin/env bash
# Cross-compiles the Windows platform sources that need no Qt (src/platform/win32/*.cpp) and their test with
# Debian's mingw-w64, compiles the host's resources, and runs the test under Wine, headless, in a throwaway
# Wine prefix inside the output folder. Usage: win32-check.sh [output folder [folder of the generated
# util/AppVersion.h]]; without the second, the build tree's src/generated.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build/win32}" && cd "${1:-$root/build/win32}" && pwd)
cxx=${KELVARDESK_MINGW_CXX:-x86_64-w64-mingw32-g++-posix}
windres=${KELVARDESK_MINGW_WINDRES:-x86_64-w64-mingw32-windres}
# The resource script takes the version from the header CMake writes.
generated=${2:-$root/build/src/generated}
for tool in "$cxx" "$windres" wine; do
    command -v "$tool" >/dev/null || { echo "missing $tool: install .ci/packages.txt (scripts/deps.sh)" >&2; exit 1; }
done

"$windres" -I "$root/src/host/windows" -I "$generated" -i "$root/src/host/windows/kelvarDesk.rc" -o "$out/kelvarDesk.res.o"
"$cxx" -std=c++20 -O1 -Wall -Wextra -Wpedantic -Werror -I "$root/src" \
    "$root"/src/platform/win32/*.cpp "$root/tests/win32/Win32PlatformTest.cpp" \
    -static -o "$out/win32_platform_tests.exe" -lcrypt32 -ldwmapi -lole32 -lshell32 -ladvapi32

# No X needed for a console program; Mono and Gecko would only be offered for download on the first start.
export WINEPREFIX="$out/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
status=0
wine "$out/win32_platform_tests.exe" || status=$?
wineserver -w || true
exit "$status"
