#!/usr/bin/env bash
# with_xvfb.sh [--tray-host] COMMAND...: runs COMMAND on a private Xvfb display, with a system
# tray host (trayer) on it when asked, and ends both afterwards.
set -euo pipefail
tray_host=false
if [[ "${1:-}" == "--tray-host" ]]; then
  tray_host=true
  shift
fi
for program in Xvfb $($tray_host && echo trayer); do
  command -v "$program" >/dev/null || { echo "with_xvfb.sh: $program is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the descriptor.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.05
done
[[ -s "$work/display" ]] || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
export QT_QPA_PLATFORM=xcb
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

if $tray_host; then
  trayer --SetDockType true --edge top --align right --widthtype pixel --width 120 \
    --height 24 >"$work/trayer.log" 2>&1 &
  pids+=($!)
  export PELMORA_TRAY_HOST_PID=$!
fi

"$@"
