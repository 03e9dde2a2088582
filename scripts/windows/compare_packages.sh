#!/usr/bin/env bash
# compare_packages.sh LINUX_BUILD WINDOWS_BUILD WORK
#
# The same job on both builds: one shop of pelmora-sandbox.exe is collected into a list by the
# Windows and by the Linux pelmora-cli; the two lists must be the same, and the packages that
# both generate from one of them with the same options.ini must hold the same rows
# (compare_packages.py). Expects the Wine environment of scripts/windows/common.sh.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PELMORA_ROOT=$(cd "$here/../.." && pwd)
# shellcheck source=scripts/windows/common.sh
source "$here/common.sh"

linux=$1 windows=$2 work=$3
rm -rf "$work"
mkdir -p "$work/linux/options" "$work/windows/options"
# Options other than the defaults, so that the settings file takes part: prices up 10 % to two
# decimals, every stock 50, the description pictures retried.
settings=$(printf '[DL_PIC]\r\ndownload=真\r\nfall=3\r\n[PR_INFO]\r\np_type=真\r\nprice=110\r\n'
  printf 'price_num=2\r\nn_type=真\r\nnum=50\r\n[SAVE]\r\ntype=5\r\n')
for system in linux windows; do
  iconv -f UTF-8 -t GBK <<<"$settings" >"$work/$system/options/options.ini"
done

sandbox_pid=""
stop_sandbox() {
  [[ -n "$sandbox_pid" ]] || return 0
  kill "$sandbox_pid" 2>/dev/null || true
  wait "$sandbox_pid" 2>/dev/null || true
  sandbox_pid=""
}
trap stop_sandbox EXIT

# start_sandbox LOG COMMAND...: true once it lists its shops, false when it could not start.
start_sandbox() {
  local log=$1
  shift
  timeout 600 "$@" >"$log" 2>&1 &
  sandbox_pid=$!
  for _ in $(seq 300); do
    grep -qs '^Hostile shop:' "$log" && return 0
    kill -0 "$sandbox_pid" 2>/dev/null || break
    sleep 0.1
  done
  stop_sandbox
  return 1
}

win() { pelmora_windows_path "$1"; }

# One marketplace for both, so that the item and picture addresses are the same.
start_sandbox "$work/sandbox.txt" wine "$windows/pelmora-sandbox.exe" --seed 7 \
  --run-dir "$(win "$work/windows")" || { cat "$work/sandbox.txt" >&2; exit 1; }
cp "$work/windows/options/services.ini" "$work/linux/options/services.ini"
shop=$(awk '/^Shops/ { getline; print $1; exit }' "$work/sandbox.txt")

cli=("$windows/pelmora-cli.exe" --run-dir "$(win "$work/windows")")
timeout 600 wine "${cli[@]}" collect --mode shop --list "$(win "$work/list-windows.txt")" \
  "$shop" 2>"$work/windows/collect.log" >/dev/null
timeout 600 wine "${cli[@]}" generate --list "$(win "$work/list-windows.txt")" \
  --out "$(win "$work/windows/package.csv")" 2>"$work/windows/generate.log" \
  >"$work/windows/totals.txt"

"$linux/cli/pelmora-cli" --run-dir "$work/linux" collect --mode shop --list "$work/list.txt" \
  "$shop" 2>"$work/linux/collect.log" >/dev/null
"$linux/cli/pelmora-cli" --run-dir "$work/linux" generate --list "$work/list-windows.txt" \
  --out "$work/linux/package.csv" 2>"$work/linux/generate.log" >"$work/linux/totals.txt"
stop_sandbox

# Five page readers add rows as their pages come: the same rows, in an order of their own.
cmp <(sort "$work/list.txt") <(sort "$work/list-windows.txt") ||
  { echo "compare_packages.sh: the two builds collected different lists" >&2; exit 1; }
echo "$(wc -l <"$work/list.txt") items collected alike; totals: $(tr '\n' ' ' <"$work/windows/totals.txt")"
cmp "$work/linux/totals.txt" "$work/windows/totals.txt"
python3 "$here/compare_packages.py" "$work/linux/package.csv" "$work/linux/package" \
  "$work/windows/package.csv" "$(win "$work/windows/package")"
