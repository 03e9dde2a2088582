#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/ with clang and runs each for a while, from the
# seed corpus in fuzz/corpus/TARGET (read only) and a working corpus in build-fuzz/corpus/TARGET.
# A crash leaves its input in build-fuzz/crashes/ and the run goes on with the next target; the
# table at the end gives each target's executions and result.
#   scripts/fuzz.sh [SECONDS [TARGET...]]    default: 60 seconds, every target
set -euo pipefail
PELMORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$PELMORA_ROOT/scripts/setup.sh"

seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]} > 0)) || targets=(xml_fuzz regex_fuzz list_file_fuzz ini_file_fuzz page_parser_fuzz
                               record_fuzz address_fuzz credential_list_fuzz skin_loader_fuzz)

pelmora_install_packages "${PELMORA_PACKAGES[@]}" clang libclang-rt-14-dev
build="$PELMORA_ROOT/build-fuzz"
cmake -S "$PELMORA_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DPELMORA_FUZZ=ON -DPELMORA_BENCH=OFF
cmake --build "$build" --target "${targets[@]}"

dictionary_of() {
  case "$1" in
    xml_fuzz | record_fuzz) echo "$PELMORA_ROOT/fuzz/xml.dict" ;;
    page_parser_fuzz) echo "$PELMORA_ROOT/fuzz/page.dict" ;;
    skin_loader_fuzz) echo "$PELMORA_ROOT/fuzz/pe.dict" ;;
  esac
}

mkdir -p "$build/crashes" "$build/logs"
# Scratch files of the targets that write files, in memory where there is a tmpfs.
scratch_parent=/tmp
[[ -d /dev/shm && -w /dev/shm ]] && scratch_parent=/dev/shm
PELMORA_FUZZ_SCRATCH=$(mktemp -d "$scratch_parent/pelmora_fuzz.XXXXXX")
export PELMORA_FUZZ_SCRATCH
trap 'rm -rf "$PELMORA_FUZZ_SCRATCH"' EXIT
report=()
failed=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  log="$build/logs/$target.log"
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$build/crashes/$target-")
  dictionary=$(dictionary_of "$target")
  [[ -n "$dictionary" ]] && options+=(-dict="$dictionary")
  echo "== $target for $seconds s (log: $log)"
  status=0
  "$build/fuzz/$target" "${options[@]}" "$corpus" "$PELMORA_ROOT/fuzz/corpus/$target" \
    >"$log" 2>&1 || status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  result="nothing found"
  if ((status != 0)); then
    result="FAILED (status $status): $(grep -m 1 -E '^(==[0-9]+== ?ERROR|SUMMARY)' "$log" || true)"
    failed=1
  fi
  report+=("$(printf '%-22s %14s  %s' "$target" "${executions:-?}" "$result")")
done

printf '\n%-22s %14s  %s\n' target executions result
printf '%s\n' "${report[@]}"
exit $failed
