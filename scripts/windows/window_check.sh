#!/usr/bin/env bash
# window_check.sh PROGRAM_FOLDER SANDBOX_EXE RUN_DIR WORK [--find-run-dir]
#
# The real window under Wine, on a private Xvfb display: pelmora-sandbox.exe serves a local
# marketplace and writes its addresses into RUN_DIR, then PROGRAM_FOLDER/pelmora.exe takes a
# picture of every page, collects one of the sandbox's shops, generates its package and takes
# pictures of the job and of its end (--screenshot WORK/shots --collect SHOP). Fails unless the
# pictures show text and the package's pictures are all in place (check_window_run.py).
#
# The program is given RUN_DIR with --run-dir, or with --find-run-dir has to find it itself (a
# portable folder that holds options/, or %APPDATA%\Pelmora when installed). Expects the Wine
# environment of scripts/windows/common.sh (WINEPREFIX, WINEPATH, ...).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PELMORA_ROOT=$(cd "$here/../.." && pwd)
# shellcheck source=scripts/windows/common.sh
source "$here/common.sh"

program_folder=$1 sandbox=$2 run_dir=$3 work=$4
find_run_dir=false
[[ "${5:-}" == "--find-run-dir" ]] && find_run_dir=true

# A run directory given to the program is this check's own: what an earlier run left goes.
rm -rf "$work"
$find_run_dir || rm -rf "$run_dir"
mkdir -p "$work" "$run_dir"
# A program that cannot start may wait for a click on an error box: every run has a limit.
timeout 600 wine "$sandbox" --run-dir "$(pelmora_windows_path "$run_dir")" \
  >"$work/sandbox.txt" 2>&1 &
sandbox_pid=$!
trap 'kill "$sandbox_pid" 2>/dev/null || true; wait "$sandbox_pid" 2>/dev/null || true' EXIT
for _ in $(seq 300); do
  grep -qs '^Hostile shop:' "$work/sandbox.txt" && break
  kill -0 "$sandbox_pid" 2>/dev/null || { cat "$work/sandbox.txt" >&2; exit 1; }
  sleep 0.1
done
# The first shop listed is a small one in the plainest layout.
shop=$(awk '/^Shops/ { getline; print $1; exit }' "$work/sandbox.txt")
[[ -n "$shop" ]] || { echo "window_check.sh: the sandbox listed no shop" >&2; exit 1; }

arguments=(--screenshot "$(pelmora_windows_path "$work/shots")" --collect "$shop")
$find_run_dir || arguments=(--run-dir "$(pelmora_windows_path "$run_dir")" "${arguments[@]}")
status=0
"$PELMORA_ROOT/scripts/with_xvfb.sh" --tray-host \
  timeout 600 wine "$program_folder/pelmora.exe" "${arguments[@]}" >"$work/window.txt" 2>&1 ||
  status=$?
if ((status != 0)); then
  cat "$work/window.txt" >&2
  echo "window_check.sh: pelmora.exe ended with $status (124: no end within 10 minutes)" >&2
  exit 1
fi
python3 "$here/check_window_run.py" "$work/shots" "$run_dir"
