#!/usr/bin/env bash
# The soak: whole jobs against the sandbox marketplace under faults, and jobs stopped at random
# moments, each with a bound on its time; prints a table of what held. Run by hand:
#
#   scripts/soak.sh [--seeds N] [--items N] [--stops N] [--window-runs N] [--window-stops N]
#
#   --seeds N  fault runs, one per sandbox seed (10): the large shop (4000 items on 200 result
#              pages) collected, then a job of
#              --items items (1000, the most one job takes): the four hostile answers and the
#              rest from the shop
#   --stops N  jobs of 200 items stopped by Ctrl-C at a random moment (200): once (write what is
#              finished) or twice (write nothing)
#   --window-runs N   fault runs through the window (1): the large shop collected with
#                     "添加到列表", a job of --items items with "生成数据包"
#                     (build/tools/soak/window_soak)
#   --window-stops N  jobs in the window stopped at a random moment (200): "停止" answered 是 or
#                     否, or "暂停" and then 停止 是
#
# Any of the counts may be 0 to leave its part out.
#
# Faults in every fault run: 5 % of requests hanging past a 1 s time-out, 5 % connection resets,
# 5 % cut-off bodies, 5 % error answers, 5 % placeholder or missing pictures, 5 % pictures
# answered by a 500 HTML page, 5 % pictures dripping one byte a second (never idle, never done).
# Work files go to build/soak/; the exit status is 1 when anything did not hold.
set -uo pipefail
PELMORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$PELMORA_ROOT/scripts/setup.sh"

seeds=10 items=1000 stops=200 window_runs=1 window_stops=200
while (($#)); do
  case "$1" in
    --seeds) seeds=$2 ;;
    --items) items=$2 ;;
    --stops) stops=$2 ;;
    --window-runs) window_runs=$2 ;;
    --window-stops) window_stops=$2 ;;
    *)
      echo "usage: scripts/soak.sh [--seeds N] [--items N] [--stops N] [--window-runs N]" \
        "[--window-stops N]" >&2
      exit 2
      ;;
  esac
  shift 2
done

pelmora_install_packages "${PELMORA_PACKAGES[@]}" || exit 1
pelmora_build build >/dev/null || exit 1

build="$PELMORA_ROOT/build"
sandbox="$build/sandbox/pelmora-sandbox"
cli="$build/cli/pelmora-cli"
check="$build/tools/soak/package_check"
soak="$build/soak"
rm -rf "$soak"
mkdir -p "$soak"

collect_bound=900 generate_bound=1800 stop_bound=60
sandbox_pid=
failures=0
trap '[[ -n "$sandbox_pid" ]] && kill "$sandbox_pid" 2>/dev/null' EXIT

# start_sandbox DIR ARGUMENTS...: a sandbox writing DIR's services.ini, time-outs cut to 1 s.
start_sandbox() {
  local dir=$1
  shift
  mkdir -p "$dir"
  "$sandbox" --run-dir "$dir" "$@" >"$dir/sandbox.txt" 2>&1 &
  sandbox_pid=$!
  for _ in $(seq 300); do
    grep -q '^Hostile shop:' "$dir/sandbox.txt" && break
    sleep 0.1
  done
  sed -i -e 's/^fetch_timeout_seconds=.*/fetch_timeout_seconds=1/' \
    -e 's/^request_timeout_seconds=.*/request_timeout_seconds=1/' "$dir/options/services.ini"
}

stop_sandbox() {
  kill "$sandbox_pid" 2>/dev/null
  wait "$sandbox_pid" 2>/dev/null
  sandbox_pid=
}

# judge STATUS: sets `verdict` for the table and counts a failed run (not in a subshell, so the
# count reaches the exit status).
judge() {
  if (($1 == 0)); then verdict=held; else
    verdict=FAILED
    failures=$((failures + 1))
  fi
}

totals() { tr '\n' ' ' <"$1" | sed -E 's/[^0-9 ]//g; s/ +/ /g; s/^ //'; }

((seeds > 0)) && echo "Fault runs: $items items (four hostile answers, the rest from the large shop), 5 % of each fault, dripping pictures among them"
((seeds > 0)) && printf '%-5s %-9s %-9s %-16s %-9s %-8s %s\n' seed collected "collect s" \
  "total ok failed" "job s" verdict "first failed check"
for seed in $(seq "$seeds"); do
  dir="$soak/seed-$seed"
  start_sandbox "$dir" --seed "$seed" --large-shop-items 4000 --hang-share 0.05 --hang-ms 2000 \
    --reset-share 0.05 --truncate-share 0.05 --error-share 0.05 --picture-failure-share 0.05 \
    --picture-error-share 0.05 --drip-share 0.05 --drip-route picture
  shop=$(awk '/ items, [0-9]+ pages$/ { print $(NF-3), $1 }' "$dir/sandbox.txt" | sort -n |
    tail -1 | cut -d' ' -f2)
  host=$(awk '/credential list/ { print $3 }' "$dir/sandbox.txt" | sed 's#/provision/keys##')

  started=$SECONDS
  timeout "$collect_bound" "$cli" --run-dir "$dir" collect --mode shop --list "$dir/shop.txt" \
    "$shop" 2>"$dir/collect.log" >/dev/null
  collect_status=$? collect_seconds=$((SECONDS - started))
  collected=$(wc -l <"$dir/shop.txt" 2>/dev/null || echo 0)

  head -n "$((items - 4))" "$dir/shop.txt" >"$dir/list.txt"
  for id in 1 2 3 4; do
    printf 'hostile %d||%d||1.00||%s/item.htm?id=%d\r\n' "$id" "$id" "$host" "$id" >>"$dir/list.txt"
  done
  started=$SECONDS
  timeout "$generate_bound" "$cli" --run-dir "$dir" generate --list "$dir/list.txt" \
    --out "$dir/package.csv" --remaining "$dir/remaining.txt" >"$dir/totals.txt" \
    2>"$dir/generate.log"
  generate_status=$? generate_seconds=$((SECONDS - started))
  stop_sandbox

  if grep -q '^预定信息 加载失败' "$dir/generate.log"; then
    # Three faulted answers of the credential list in a row end the run before the job, as they
    # must: then nothing may have been written.
    [[ ! -e "$dir/package.csv" && ! -e "$dir/remaining.txt" ]] && ((generate_status == 1))
    check_status=$?
    first_failed="no credential list after three tries; nothing written"
  else
    "$check" --list "$dir/list.txt" --totals "$dir/totals.txt" --package "$dir/package.csv" \
      --remaining "$dir/remaining.txt" >"$dir/check.txt"
    check_status=$?
    first_failed=$(grep -m1 '^FAIL' "$dir/check.txt" | cut -c6-)
  fi
  ((collect_status != 0)) && first_failed="collect exited $collect_status"
  ((generate_status > 1)) && first_failed="generate exited $generate_status"
  status=$((check_status || collect_status || generate_status > 1))
  judge "$status"
  printf '%-5s %-9s %-9s %-16s %-9s %-8s %s\n' "$seed" "$collected" "$collect_seconds" \
    "$(totals "$dir/totals.txt")" "$generate_seconds" "$verdict" "$first_failed"
done

if ((stops > 0)); then
  echo
  echo "Stops: jobs of 200 items at 5 ms latency, Ctrl-C once or twice at a random moment"
  dir="$soak/stops"
  start_sandbox "$dir" --latency-ms 5
  shop=$(awk '/ items, [0-9]+ pages$/ { print $(NF-3), $1 }' "$dir/sandbox.txt" | sort -n |
    tail -1 | cut -d' ' -f2)
  "$cli" --run-dir "$dir" collect --mode shop --list "$dir/shop.txt" "$shop" 2>/dev/null >/dev/null
  head -n 200 "$dir/shop.txt" >"$dir/list.txt"
  held=0 stuck=0 wrong=0
  for run in $(seq "$stops"); do
    work="$dir/run-$run"
    mkdir -p "$work"
    signals=$((RANDOM % 2 + 1))
    "$cli" --run-dir "$dir" generate --list "$dir/list.txt" --out "$work/package.csv" \
      --remaining "$work/remaining.txt" >"$work/totals.txt" 2>"$work/generate.log" &
    job=$!
    sleep "$((RANDOM % 2)).$((RANDOM % 1000))"
    for _ in $(seq "$signals"); do kill -INT "$job" 2>/dev/null; done
    finished=false
    for _ in $(seq $((stop_bound * 10))); do
      kill -0 "$job" 2>/dev/null || {
        finished=true
        break
      }
      sleep 0.1
    done
    if ! $finished; then
      kill -KILL "$job" 2>/dev/null
      stuck=$((stuck + 1))
      echo "  run $run: still running ${stop_bound} s after Ctrl-C x$signals"
      continue
    fi
    wait "$job"
    if ((signals == 2)) && ! grep -q . "$work/totals.txt"; then
      [[ -e "$work/package.csv" ]] && ok=1 || ok=0
    else
      "$check" --list "$dir/list.txt" --totals "$work/totals.txt" --package "$work/package.csv" \
        --remaining "$work/remaining.txt" >"$work/check.txt"
      ok=$?
    fi
    if ((ok == 0)); then held=$((held + 1)); else
      wrong=$((wrong + 1))
      echo "  run $run (Ctrl-C x$signals): $(grep -m1 '^FAIL' "$work/check.txt" 2>/dev/null ||
        echo 'a package was written')"
    fi
  done
  stop_sandbox
  printf '%-8s %-6s %-7s %-6s %s\n' runs held stuck wrong verdict
  judge $((stuck + wrong))
  printf '%-8s %-6s %-7s %-6s %s\n' "$stops" "$held" "$stuck" "$wrong" "$verdict"
fi

# The window: the same under faults once through "添加到列表" and "生成数据包", and jobs stopped or
# paused at random moments through "停止" and "暂停"; window_soak bounds each run itself and
# ends with a watchdog when the window does not come back.
if ((window_runs > 0 || window_stops > 0)); then
  echo
  mkdir -p "$soak/window"
  chmod 700 "$soak/window"  # Qt wants its runtime folder private
  XDG_RUNTIME_DIR="$soak/window" QT_QPA_PLATFORM=offscreen \
    timeout $((generate_bound + collect_bound + window_stops * stop_bound)) \
    "$build/tools/soak/window_soak" --fault-runs "$window_runs" --items "$items" \
    --stops "$window_stops" 2>"$soak/window/stderr.log"
  window_status=$?
  ((window_status == 124)) && echo "window_soak: still running at its bound"
  ((window_status != 0)) && failures=$((failures + 1))
fi

exit $((failures > 0))
