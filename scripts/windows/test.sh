#!/usr/bin/env bash
# ./test --windows: the Windows x64 build, cross-built with mingw-w64 and tested under Wine.
#
# Installs what is missing, builds (or finds) the dependency cache, builds the Linux pelmora-cli
# that the Windows one is compared with into build/, cross-builds the programs and the tests into
# build-win/ and runs the whole suite there under Wine: the core, CLI and end-to-end tests, the
# window's tests offscreen, the real window on Xvfb, and the comparison of the two builds'
# packages. What cannot run under Wine is named in the README ("Windows").
set -euo pipefail
PELMORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=scripts/windows/common.sh
source "$PELMORA_ROOT/scripts/windows/common.sh"

started=$SECONDS
pelmora_windows_prepare

# Only the two programs the comparison runs; ./test builds the rest of build/.
pelmora_configure build
cmake --build "$PELMORA_ROOT/build" --target pelmora-cli pelmora-sandbox

# Test discovery runs the test programs as they are linked, so Wine is ready before the build.
pelmora_wine_environment "$PELMORA_ROOT/build-win/wine"
# One Windows program lasts the whole run. The first program of a Wine session starts the
# prefix's services, which hold that program's output open until the session ends: a test that
# happened to be first would last as long as the whole suite, and time out on a slow machine.
keeper_input=$PELMORA_ROOT/build-win/wine-keeper
rm -f "$keeper_input"
mkfifo "$keeper_input"
wine cmd.exe <"$keeper_input" >/dev/null 2>&1 &
keeper_pid=$!
exec {keeper}>"$keeper_input"
pelmora_windows_build build-win -DPELMORA_LINUX_BUILD="$PELMORA_ROOT/build"

# Under Wine a program gets a console only when started from a terminal, and Ctrl-C reaches a
# program only through its console: ctest runs on a pseudo-terminal of its own (script), with
# its output in a log that is shown as it grows.
log=$PELMORA_ROOT/build-win/ctest.log
: >"$log"
# Five threaded tests at most at once: their local marketplaces' threads fill the one
# wineserver's descriptors (tests/CMakeLists.txt). A test that fails runs once more, as Wine on
# a loaded machine now and then fails to start a program at all; the log shows both runs.
resources=$PELMORA_ROOT/build-win/wine-resources.json
echo '{"version": {"major": 1, "minor": 0}, "local": [{"marketplaces": [{"id": "0", "slots": 5}]}]}' \
  >"$resources"
script --quiet --return --command \
  "ctest --test-dir '$PELMORA_ROOT/build-win' --output-on-failure -j $(nproc) --timeout 600 \
     --resource-spec-file '$resources' --repeat until-pass:2 >'$log' 2>&1" /dev/null </dev/null &
tests=$!
tail --pid="$tests" -n +1 -f "$log"
status=0
wait "$tests" || status=$?
exec {keeper}>&-
wineserver -k 2>/dev/null || true
wait "$keeper_pid" 2>/dev/null || true
echo "./test --windows: $((SECONDS - started)) s"
exit "$status"
