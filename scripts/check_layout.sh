#!/usr/bin/env bash
# Checks that the folders keep to their floors: a folder includes only folders of its own floor or
# lower ones, and Qt only where the window is built. Prints every include that breaks the rule.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

declare -A floor=(
  [base]=1 [text]=2 [net]=3 [model]=4 [itemdetail]=5
  [acquire]=6 [package]=6 [listio]=6 [skin]=6 [session]=7
  [gui]=8 [cli]=8 [sandbox]=8 [app]=9
)
qt_allowed=" gui app "

status=0
while IFS= read -r file; do
  case $file in
    src/*) folder=${file#src/} folder=${folder%%/*} ;;
    *) folder=${file%%/*} ;;
  esac
  [[ -n "${floor[$folder]:-}" ]] || { echo "$file: folder '$folder' has no floor"; status=1; continue; }
  while IFS= read -r line; do
    target=$(sed -E 's/^[^:]*:#include "([^/"]+)\/.*/\1/' <<<"$line")
    [[ -n "${floor[$target]:-}" ]] || continue
    if ((floor[$target] > floor[$folder])); then
      echo "${line%%:*}: $folder (floor ${floor[$folder]}) includes $target (floor ${floor[$target]})"
      status=1
    fi
  done < <(grep -HE '^#include "[^/"]+/' "$file" || true)
  if [[ $qt_allowed != *" $folder "* ]] && grep -qE '^#include <Q[A-Za-z]*>' "$file"; then
    echo "$file: Qt is included outside src/gui/ and src/app/"
    status=1
  fi
done < <(git ls-files 'src/*.h' 'src/*.cpp' 'cli/*.h' 'cli/*.cpp' 'sandbox/*.h' 'sandbox/*.cpp')
exit $status
