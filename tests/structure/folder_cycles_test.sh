#!/usr/bin/env bash
# The folder cycle report finds what ties folders into a loop: run on a small
# tree with two planted cycles (three layers closed by one include reaching
# up, two sibling folders deep inside including each other), it must fail and
# name each cycle with the includes that close it, and leave out what tests
# include; run on the project's folders given, it must pass.
# Usage: folder_cycles_test.sh <folder_cycles.py> <source root> <folder>...
set -u
report="$1"
source_root="$2"
shift 2
fixture="$(dirname "$0")/fixtures/cycles"

output=$(python3 "$report" "$fixture" tree) && { echo "the planted cycles passed the report:"; echo "$output"; exit 1; }
expected=(
  "cycle in tree: tree/high tree/low tree/mid"
  "  tree/high/top.h:3: tree/mid/middle.h"
  "  tree/low/reaches_up.cpp:3: tree/high/top.h"
  "  tree/mid/middle.h:3: tree/low/base.h"
  "cycle in tree/mid/inner: tree/mid/inner/one tree/mid/inner/two"
  "  tree/mid/inner/one/one.h:3: tree/mid/inner/two/two.h"
  "  tree/mid/inner/two/two.h:3: tree/mid/inner/one/one.h"
)
for line in "${expected[@]}"; do
  grep -qxF -- "$line" <<<"$output" || { echo "the report did not name: $line"; echo "$output"; exit 1; }
done
[ "$(wc -l <<<"$output")" -eq "${#expected[@]}" ] || { echo "the report named more than the planted cycles:"; echo "$output"; exit 1; }

# A folder without a cycle inside passes, though it takes part in one outside.
python3 "$report" "$fixture" tree/high || exit 1

python3 "$report" "$source_root" "$@" || exit 1
