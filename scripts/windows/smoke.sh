#!/usr/bin/env bash
# Proves the Windows deps prefix: builds scripts/windows/smoke/ against it with Qt's toolchain file
# and runs the three programs under Wine on a private Xvfb display, in a fresh Wine prefix.
# Exits non-zero, saying which check failed, unless every one passes.
#   scripts/windows/smoke.sh [--keep]    (the prefix comes from scripts/windows/deps.sh)
# --keep leaves the work folder (programs, screenshot app/shot.png, Wine prefix) in /tmp.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PELMORA_ROOT=$(cd "$here/../.." && pwd)

fail() {
  echo "smoke.sh: FAILED: $*" >&2
  exit 1
}

# The part that needs the display: with_xvfb.sh runs this script again with --on-display.
run_on_display() {
  local prefix=$1 app=$2
  export WINEPREFIX=$3 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=zh_CN.UTF-8
  # with_xvfb.sh sets it for Linux Qt; Windows Qt reads it too and would look for xcb.
  unset QT_QPA_PLATFORM
  # The console programs find their DLLs in the prefix (Windows paths, ';'-separated).
  WINEPATH="Z:${prefix//\//\\}\\bin"
  export WINEPATH

  # A program that cannot start may wait for a click on an error box: every run has a limit.
  local limit=120
  timeout "$limit" wineboot --init >/dev/null 2>&1 || fail "wineboot could not make $WINEPREFIX"
  # Wine's own fonts have no Chinese; a font in the prefix is seen by GDI and DirectWrite.
  cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$WINEPREFIX/drive_c/windows/Fonts/"
  local status=0

  cd "$app"
  local output expected_md5
  output=$(timeout "$limit" wine smoke_console.exe --dir . 2>&1) || status=$?
  printf '%s\n' "$output" | sed 's/^/  console: /'
  ((status == 0)) || fail "smoke_console.exe exited with $status"
  expected_md5=$(printf '%s' '采集完成' | md5sum | cut -d' ' -f1)
  local line
  for line in '^curl 7\.88\.1 ssl=Schannel libz=1 unicode=1' '^fetch status=200 bytes=36' \
    '^regex jit=1 id=58213 shop_bytes=12' '^xlsx exists=1' "^md5 $expected_md5"; do
    grep -qE "$line" <<<"$output" || fail "smoke_console.exe printed no line matching $line"
  done
  # Seen from Linux, the UTF-8 names must be the Chinese ones, not mojibake.
  [[ -f "$app/采集结果/店铺列表.xlsx" ]] ||
    fail "no 采集结果/店铺列表.xlsx; the folder holds: $(ls -R "$app" | tr '\n' ' ')"
  ls "$app/采集结果" | sed 's/^/  xlsx: /'
  python3 - "$app/采集结果/店铺列表.xlsx" <<'EOF' || fail "the workbook lacks its Chinese cells"
import sys, zipfile
strings = zipfile.ZipFile(sys.argv[1]).read("xl/sharedStrings.xml").decode("utf-8")
sys.exit(0 if "店铺" in strings and "采集完成" in strings else 1)
EOF

  status=0
  timeout "$limit" wine smoke_gui.exe shot.png >/dev/null 2>&1 || status=$?
  case $status in
    0) ;;
    11) fail "smoke_gui.exe: no Simplified Chinese font family" ;;
    12) fail "smoke_gui.exe: translations/qtbase_zh_CN.qm did not load" ;;
    13) fail "smoke_gui.exe: Qt's texts are not Chinese" ;;
    14) fail "smoke_gui.exe: the windowsvista style did not load" ;;
    16) fail "smoke_gui.exe: the PNG was not saved" ;;
    124) fail "smoke_gui.exe did not end in $limit s (without platforms/qwindows.dll Qt shows an error box and waits)" ;;
    *) fail "smoke_gui.exe exited with $status (a missing DLL or platform plugin shows as 1 or 3)" ;;
  esac
  python3 "$here/smoke/check_png.py" shot.png 320 120 >png.txt 2>&1 ||
    fail "the screenshot shows no text: $(cat png.txt)"
  sed 's/^/  gui: /' png.txt

  status=0
  output=$(timeout "$limit" wine smoke_tests.exe 2>&1) || status=$?
  printf '%s\n' "$output" | grep -E '^\[  (PASSED|FAILED) ' | sed 's/^/  tests: /'
  ((status == 0)) || fail "smoke_tests.exe exited with $status"
  grep -qF '[  PASSED  ] 2 tests.' <<<"$output" || fail "smoke_tests.exe did not pass its 2 tests"

  wineserver --wait
}

if [[ "${1:-}" == "--on-display" ]]; then
  shift
  run_on_display "$@"
  exit
fi

keep_on_success=false
case "${1:-}" in
  "") ;;
  --keep) keep_on_success=true ;;
  *) echo "usage: scripts/windows/smoke.sh [--keep]" >&2; exit 2 ;;
esac

command -v python3 >/dev/null || {
  # shellcheck source=scripts/setup.sh
  source "$PELMORA_ROOT/scripts/setup.sh"
  pelmora_install_packages python3 >&2
}
prefix=$("$here/deps.sh" | tail -1)
[[ -f "$prefix/share/pelmora/deps.stamp" ]] || fail "deps.sh gave no finished prefix ($prefix)"

work=$(mktemp -d /tmp/pelmora-smoke.XXXXXX)
keep=true
trap '$keep || rm -rf "$work"; $keep && echo "smoke.sh: kept $work" >&2' EXIT

start=$SECONDS
# Qt's toolchain file chain-loads the prefix's copy of ours, which searches the prefix.
if ! { cmake -S "$here/smoke" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" &&
  cmake --build "$work/build"; } >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log" >&2
  fail "the smoke programs did not build"
fi
echo "smoke.sh: built in $((SECONDS - start)) s against $prefix" >&2

# The window program is laid out as Pelmora will ship: its DLLs, plugins and translations beside
# it. Windows looks beside the program before WINEPATH, and Qt6Core.dll looks for plugins relative
# to itself, so nothing of the prefix's own plugins/ can stand in for a missing copy.
app=$work/app
mkdir -p "$app/platforms" "$app/styles" "$app/translations"
cp "$work/build"/smoke_{gui,console,tests}.exe "$app/"
for dll in Qt6Core Qt6Gui Qt6Widgets libstdc++-6 libgcc_s_seh-1 libwinpthread-1; do
  cp "$prefix/bin/$dll.dll" "$app/"
done
cp "$prefix/plugins/platforms/qwindows.dll" "$app/platforms/"
cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$app/styles/"
cp "$prefix/translations/qtbase_zh_CN.qm" "$app/translations/"

"$PELMORA_ROOT/scripts/with_xvfb.sh" "$here/smoke.sh" --on-display "$prefix" "$app" "$work/wine"
keep=$keep_on_success
echo "smoke.sh: passed in $((SECONDS - start)) s" >&2
