#!/usr/bin/env bash
# The folder cycle report finds what ties folders into a loop: run on a small
# tree with two planted cycles (three layers closed by one include reaching
# up, two sibling folders deep inside including each other, the second one
# leaning on the first twice), it must fail and name each cycle with the
# order that leaves the fewest includes reaching up and only those includes,
# none of those that run down, and leave out what tests include. An allowed cycle passes only with exactly its rooms, and an
# allowance whose cycle is gone fails. Run on the project's folders given,
# with their allowances, it must pass.
# Usage: folder_cycles_test.sh <folder_cycles.py> <source root> [--allow=<room>,...]... <folder>...
set -u
report="$1"
source_root="$2"
shift 2
fixture="$(dirname "$0")/fixtures/cycles"

output=$(python3 "$report" "$fixture" tree) && { echo "the planted cycles passed the report:"; echo "$output"; exit 1; }
expected=(
  "cycle in tree: tree/high tree/low tree/mid"
  "  the order tree/low < tree/mid < tree/high leaves 1 include reaching up:"
  "  tree/low/reaches_up.cpp:3: tree/high/top.h"
  "cycle in tree/mid/inner: tree/mid/inner/one tree/mid/inner/two"
  "  the order tree/mid/inner/one < tree/mid/inner/two leaves 1 include reaching up:"
  "  tree/mid/inner/one/one.h:3: tree/mid/inner/two/two.h"
)
for line in "${expected[@]}"; do
  grep -qxF -- "$line" <<<"$output" || { echo "the report did not name: $line"; echo "$output"; exit 1; }
done
[ "$(wc -l <<<"$output")" -eq "${#expected[@]}" ] || { echo "the report named more than the planted cycles:"; echo "$output"; exit 1; }

# A folder without a cycle inside passes, though it takes part in one outside.
python3 "$report" "$fixture" tree/high || exit 1

outer=--allow=tree/high,tree/low,tree/mid
inner=--allow=tree/mid/inner/one,tree/mid/inner/two
python3 "$report" "$fixture" "$outer" "$inner" tree >/dev/null || { echo "both planted cycles allowed, yet the report failed"; exit 1; }
output=$(python3 "$report" "$fixture" "$outer" tree) && { echo "an allowance let another cycle pass:"; echo "$output"; exit 1; }
grep -qxF "allowed cycle in tree: tree/high tree/low tree/mid" <<<"$output" || { echo "the allowed cycle was not named:"; echo "$output"; exit 1; }
output=$(python3 "$report" "$fixture" "$inner" --allow=tree/high,tree/mid tree) && { echo "an allowance of some of a cycle's rooms let it pass:"; echo "$output"; exit 1; }
output=$(python3 "$report" "$fixture" "$inner" tree/high) && { echo "an allowance whose cycle is gone passed:"; echo "$output"; exit 1; }
grep -qxF "allowed cycle is gone, drop its --allow: tree/mid/inner/one tree/mid/inner/two" <<<"$output" || { echo "the gone cycle was not named:"; echo "$output"; exit 1; }

python3 "$report" "$source_root" "$@" || exit 1
