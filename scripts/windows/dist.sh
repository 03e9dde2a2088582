#!/usr/bin/env bash
# ./run --windows: Pelmora's two Windows distributables, each checked under Wine.
#
# Installs what is missing, builds (or finds) the dependency cache, cross-builds the three
# programs without the tests into build-win-dist/ (build-win/ stays ./test --windows' own, with
# its tests), and makes in build-win/dist/:
#   Pelmora-<version>-win64.zip  the programs, their DLLs and plugins, Qt's Chinese texts, the
#                                licences, and an empty options/ that makes the folder portable;
#   Pelmora-<version>-setup.exe  the same files without options/, installed into Program Files.
# Then the unpacked zip runs from a Chinese folder, and the installed program from Program
# Files, both without WINEPATH: the DLLs they need must be the ones they carry. The installer
# and its uninstaller run silently in a fresh Wine prefix; the uninstaller must leave the user's
# %APPDATA%\Pelmora. Any failed check ends the script with an error.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PELMORA_ROOT=$(cd "$here/../.." && pwd)
# shellcheck source=scripts/windows/common.sh
source "$here/common.sh"

started=$SECONDS
# Each step says when it begins, in seconds since the start: where the time goes.
step() {
  echo "== $* ($((SECONDS - started)) s)"
}
fail() {
  echo "dist.sh: $*" >&2
  exit 1
}

pelmora_windows_prepare
build=$PELMORA_ROOT/build-win-dist
pelmora_windows_build build-win-dist -DPELMORA_TESTS=OFF

# CMake writes the version from project(VERSION) into this header; nothing else says it.
version=$(sed -n 's/^#define PELMORA_VERSION "\(.*\)"$/\1/p' "$build/generated/base/version.h")
[[ "$version" =~ ^[0-9]+(\.[0-9]+)*$ ]] || fail "no version in $build/generated/base/version.h"
folder=Pelmora-$version
dist=$PELMORA_ROOT/build-win/dist
stage=$PELMORA_ROOT/build-win/dist-stage/$folder
zip_file=$dist/$folder-win64.zip
setup_file=$dist/$folder-setup.exe
prefix=$PELMORA_WINDOWS_PREFIX
objdump=x86_64-w64-mingw32-objdump
# Wine's own builds of Windows' DLLs: what a program may import without carrying it.
wine_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
[[ -d "$wine_dlls" ]] || fail "no Wine DLL folder at $wine_dlls"

step "the files of $folder"
rm -rf "$dist" "$(dirname "$stage")"
mkdir -p "$dist" "$stage/platforms" "$stage/styles" "$stage/translations" "$stage/licenses"
programs=(pelmora.exe pelmora-cli.exe pelmora-sandbox.exe)
for program in "${programs[@]}"; do
  [[ -f "$build/$program" ]] || fail "the build made no $program"
  # The build keeps its debug information (RelWithDebInfo, as the tested build): most of each
  # program's size, and of no use to the user.
  x86_64-w64-mingw32-strip --strip-debug -o "$stage/$program" "$build/$program"
done
cp "$prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
# The programs and the plugins name the DLLs they load; a hand-kept list would go stale.
dlls=$(python3 "$here/pe_dlls.py" "$objdump" "$prefix/bin" "$wine_dlls" \
  "${programs[@]/#/$stage/}" "$stage/platforms/qwindows.dll" "$stage/styles/qwindowsvistastyle.dll")
mapfile -t dlls <<<"$dlls"
cp "${dlls[@]}" "$stage/"
# pelmora.exe loads qtbase_zh_CN from QLibraryInfo's translations folder.
cp "$prefix/translations/qtbase_zh_CN.qm" "$stage/translations/"
# Without it Qt guesses its prefix from where Qt6Core.dll is (and whether an import library
# lies beside it): said here, the plugins and the translations are the ones beside the program.
printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' >"$stage/qt.conf"
# Every library in the programs, as DLL or linked in; GoogleTest is only in the tests.
for licence in "$prefix"/licenses/*/; do
  [[ "$(basename "$licence")" == googletest ]] || cp -r "$licence" "$stage/licenses/"
done
for own in LICENSE LICENSE.txt LICENSE.md COPYING; do
  if [[ -f "$PELMORA_ROOT/$own" ]]; then
    mkdir -p "$stage/licenses/pelmora"
    cp "$PELMORA_ROOT/$own" "$stage/licenses/pelmora/"
  fi
done
mkdir "$stage/options"

step "$zip_file"
(cd "$(dirname "$stage")" && zip -q -r -X -9 "$zip_file" "$folder")

step "$setup_file"
# The installer's list of files, as NSIS lines: install each, and remove exactly those again.
nsis_files=$(dirname "$stage")/files.nsh
(
  cd "$stage"
  if find . -path ./options -prune -o -print | grep -q '["$`]'; then
    fail "a file name NSIS would read as a variable or a quote"
  fi
  echo '!macro PELMORA_INSTALL_FILES'
  find . -path ./options -prune -o -type d -print | sort | while read -r dir; do
    rel=${dir#.}
    echo "  SetOutPath \"\$INSTDIR${rel//\//\\}\""
    find "$dir" -mindepth 1 -maxdepth 1 -type f | sort | while read -r file; do
      echo "  File \"$stage/${file#./}\""
    done
  done
  echo '!macroend'
  echo '!macro PELMORA_UNINSTALL_FILES'
  find . -path ./options -prune -o -type f -print | sort | while read -r file; do
    rel=${file#./}
    echo "  Delete \"\$INSTDIR\\${rel//\//\\}\""
  done
  # Deepest first, so that each folder is empty when its turn comes.
  find . -mindepth 1 -path ./options -prune -o -type d -print | sort -r | while read -r dir; do
    rel=${dir#./}
    echo "  RMDir \"\$INSTDIR\\${rel//\//\\}\""
  done
  echo '!macroend'
) >"$nsis_files"
size_kb=$(du -sk --exclude=options "$stage" | cut -f1)
makensis -INPUTCHARSET UTF8 -V2 -DVERSION="$version" -DFILES="$nsis_files" \
  -DSIZE_KB="$size_kb" -DOUTFILE="$setup_file" "$here/pelmora.nsi"

# --- The checks -----------------------------------------------------------------------------
check=$PELMORA_ROOT/build-win/dist-check
rm -rf "$check"
mkdir -p "$check"

# wine_appdata: the host path of %APPDATA% in the current prefix, as its programs see it.
wine_appdata() {
  local windows
  windows=$(timeout 60 wine cmd /c echo '%APPDATA%' | tr -d '\r')
  [[ "$windows" == ?:\\* ]] || fail "Wine's cmd named no %APPDATA%: $windows"
  timeout 60 winepath -u "$windows"
}

# wine_wait: every process of the prefix ended, and the registry written to its files.
wine_wait() {
  timeout 300 wineserver -w || fail "the Wine prefix $WINEPREFIX did not come to an end"
}

step "the zip, unpacked into a Chinese folder, run portable"
unpacked="$check/测试 文件夹"
unzip -q "$zip_file" -d "$unpacked"
portable=$unpacked/$folder
[[ -d "$portable/options" ]] || fail "the zip holds no $folder/options/"
diff -r "$stage" "$portable" || fail "the unpacked zip is not the staged folder"
pelmora_wine_environment "$check/wine-zip"
# The point of the check: the DLLs come from the unpacked folder, not from the cache.
unset WINEPATH
"$here/window_check.sh" "$portable" "$portable/pelmora-sandbox.exe" "$portable" \
  "$check/zip-run" --find-run-dir || fail "the unpacked zip's window check failed"
appdata=$(wine_appdata)/Pelmora
wine_wait
[[ ! -e "$appdata" ]] || fail "the portable program wrote into $appdata"
echo "ok   the portable program kept to its folder: $portable"

step "the installer, silent, in a fresh Wine prefix"
pelmora_wine_environment "$check/wine-setup"
unset WINEPATH
appdata=$(wine_appdata)/Pelmora
installed="$WINEPREFIX/drive_c/Program Files/Pelmora"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Pelmora.lnk"
uninstall_key='[Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pelmora]'
# A silent NSIS installer can return before its work is done: wait for the prefix to be idle.
timeout 300 wine "$setup_file" /S || fail "setup.exe /S ended with $?"
wine_wait
[[ -f "$installed/pelmora.exe" ]] || fail "setup.exe /S put no pelmora.exe into $installed"
[[ -f "$installed/uninstall.exe" ]] || fail "setup.exe /S wrote no uninstaller"
[[ ! -e "$installed/options" ]] || fail "the installed folder holds options/: it would be portable"
diff -r --exclude=options --exclude=uninstall.exe "$stage" "$installed" ||
  fail "the installed folder is not the staged folder without options/"
[[ -f "$shortcut" ]] || fail "no Start-menu entry at $shortcut"
grep -qF "$uninstall_key" "$WINEPREFIX/system.reg" ||
  fail "no Uninstall entry in HKLM's 64-bit view"
grep -qF 'Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pelmora]' \
  "$WINEPREFIX/system.reg" && fail "the Uninstall entry went into the 32-bit view"
echo "ok   installed into $installed, with a Start-menu entry and an Uninstall entry"

step "the installed program, from Program Files"
"$here/window_check.sh" "$installed" "$installed/pelmora-sandbox.exe" "$appdata" \
  "$check/setup-run" --find-run-dir || fail "the installed program's window check failed"
wine_wait
compgen -G "$appdata/csv*.csv" >/dev/null || fail "the installed program left no package in $appdata"
[[ ! -e "$installed/options" ]] || fail "the installed program made options/ in its own folder"
diff -r --exclude=options --exclude=uninstall.exe "$stage" "$installed" ||
  fail "the installed program wrote into its own folder"
echo "ok   the installed program used %APPDATA%\\Pelmora: $appdata"

step "the uninstaller, silent"
timeout 300 wine "$installed/uninstall.exe" /S || fail "uninstall.exe /S ended with $?"
# The uninstaller runs on from a copy in %TEMP%, so that it can remove itself.
wine_wait
[[ ! -e "$installed" ]] || fail "the uninstaller left $installed: $(ls -A "$installed")"
[[ ! -e "$shortcut" ]] || fail "the uninstaller left the Start-menu entry"
grep -qF "$uninstall_key" "$WINEPREFIX/system.reg" && fail "the uninstaller left its Uninstall entry"
compgen -G "$appdata/csv*.csv" >/dev/null || fail "the uninstaller removed the user's data in $appdata"
echo "ok   uninstalled; the user's data is still in $appdata"

echo
echo "./run --windows: $((SECONDS - started)) s"
for file in "$zip_file" "$setup_file"; do
  printf '%s  %s bytes (%s)\n' "$file" "$(stat -c %s "$file")" "$(du -h "$file" | cut -f1)"
done
