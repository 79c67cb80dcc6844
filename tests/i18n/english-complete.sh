#!/usr/bin/env bash
# Every text of the windows has its English. lupdate reads the sources into a copy of the kept translation:
# a text added or changed since shows up unfinished, and none may be. A tr() that lupdate cannot
# place (outside a class that declares translations) would be silently left Chinese, so its warning fails too.
set -euo pipefail
lupdate=$1 lrelease=$2 sources=$3 ts=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ts" "$work/en.ts"
"$lupdate" -source-language zh_CN -target-language en -no-obsolete -locations none "$sources" -ts "$work/en.ts" \
    >"$work/lupdate.log" 2>&1
if grep -i 'cannot\|error' "$work/lupdate.log"; then
    echo "lupdate could not read every text" >&2
    exit 1
fi
released=$("$lrelease" "$work/en.ts" -qm "$work/en.qm")
echo "$released"
if grep -q 'type="unfinished"' "$work/en.ts"; then
    echo "Texts without English (translations/kelvardesk_en.ts, 'cmake --build build --target update_translations'):" >&2
    grep -B3 'type="unfinished"' "$work/en.ts" | grep '<source>' >&2 || true
    exit 1
fi
