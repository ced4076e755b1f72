#!/usr/bin/env bash
# The shared-state report finds a writable extern object whose header another
# folder's production code includes: run on a small tree where one folder's
# public header declares three such objects (a plain one, a function pointer
# and an array) beside a const object and functions, and keeps a fourth in
# an internal header that only its own code and a test include, it must fail
# and name exactly the three. Allowing them passes; an allowance for an
# object that stays in its folder fails. Run on the project's tree with its
# allowances, it must pass.
# Usage: extern_state_test.sh <extern_state.py> <source root> <folder> [--allow=<header>:<name>]...
set -u
report="$1"
source_root="$2"
shift 2
fixture="$(dirname "$0")/fixtures/extern_state"

output=$(python3 "$report" "$fixture" tree) && { echo "the planted objects passed the report:"; echo "$output"; exit 1; }
expected=(
  "state shared beyond its folder:"
  "tree/low/low.h:g_shared reaches tree/high/high.cpp"
  "tree/low/low.h:g_hook reaches tree/high/high.cpp"
  "tree/low/low.h:g_table reaches tree/high/high.cpp"
)
for line in "${expected[@]}"; do
  grep -qxF -- "$line" <<<"$output" || { echo "the report did not name: $line"; echo "$output"; exit 1; }
done
[ "$(wc -l <<<"$output")" -eq "${#expected[@]}" ] || { echo "the report named more than the planted objects:"; echo "$output"; exit 1; }

allow=(--allow=tree/low/low.h:g_shared --allow=tree/low/low.h:g_hook --allow=tree/low/low.h:g_table)
python3 "$report" "$fixture" tree "${allow[@]}" >/dev/null || { echo "every planted object allowed, yet the report failed"; exit 1; }
output=$(python3 "$report" "$fixture" tree "${allow[@]}" --allow=tree/low/low_internal.h:g_private) &&
  { echo "an allowance for an object kept in its folder passed:"; echo "$output"; exit 1; }
grep -qxF "allowed object no longer crosses a folder, drop its --allow: tree/low/low_internal.h:g_private" <<<"$output" ||
  { echo "the needless allowance was not named:"; echo "$output"; exit 1; }

python3 "$report" "$source_root" "$@" || exit 1
