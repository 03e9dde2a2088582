#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/ with clang and runs each for a while.
#   scripts/fuzz.sh [SECONDS [TARGET...]]    default: 60 seconds, every target
set -euo pipefail
PELMORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$PELMORA_ROOT/scripts/setup.sh"

seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]} > 0)) || targets=(xml_fuzz regex_fuzz list_file_fuzz ini_file_fuzz page_parser_fuzz
                               record_fuzz skin_loader_fuzz)

pelmora_install_packages "${PELMORA_PACKAGES[@]}" clang libclang-rt-14-dev
cmake -S "$PELMORA_ROOT" -B "$PELMORA_ROOT/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DPELMORA_FUZZ=ON -DPELMORA_BENCH=OFF
cmake --build "$PELMORA_ROOT/build-fuzz" --target "${targets[@]}"

for target in "${targets[@]}"; do
  corpus="$PELMORA_ROOT/build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  dictionary=()
  [[ "$target" == xml_fuzz ]] && dictionary=(-dict="$PELMORA_ROOT/fuzz/xml.dict")
  [[ "$target" == page_parser_fuzz ]] && dictionary=(-dict="$PELMORA_ROOT/fuzz/page.dict")
  [[ "$target" == skin_loader_fuzz ]] && dictionary=(-dict="$PELMORA_ROOT/fuzz/pe.dict")
  echo "== $target for $seconds s"
  "$PELMORA_ROOT/build-fuzz/fuzz/$target" "$corpus" "${dictionary[@]}" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
done
