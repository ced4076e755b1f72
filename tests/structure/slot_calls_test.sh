#!/usr/bin/env bash
# The numbered-slot check finds a call written with a slot number: run on a
# small tree where the module calls two slots by number (one of a qvo
# extension, one of an extension the extension list names) beside named
# wrappers, the wrapper table, a comment, a string and a name that only
# looks numbered, it must fail and name exactly the two calls; run on the
# project's own tree, it must pass.
# Usage: slot_calls_test.sh <slot_calls.py> <source root>
set -u
check="$1"
source_root="$2"
fixture="$(dirname "$0")/fixtures/slot_calls"

output=$(python3 "$check" "$fixture") && { echo "the planted calls passed the check:"; echo "$output"; exit 1; }
expected=(
  'module/game/writer.cpp:6: work_ = qvoThread_13(0);'
  'module/game/writer.cpp:11: SoundEvents_0 (0, onSound, nullptr);'
)
for line in "${expected[@]}"; do
  grep -qxF -- "$line" <<<"$output" || { echo "the check did not name: $line"; echo "$output"; exit 1; }
done
reported=$(grep -c '^module/' <<<"$output")
[ "$reported" -eq "${#expected[@]}" ] || { echo "the check named $reported calls, expected ${#expected[@]}:"; echo "$output"; exit 1; }

python3 "$check" "$source_root" || exit 1
