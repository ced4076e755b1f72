#!/usr/bin/env bash
# The layer order check stops what reaches up: run on a small tree with
# planted faults (a bottom file including the middle layer, a middle file
# including the top layer's file that sits among the bottom's, a file in no
# layer, and inside the middle layer's own order a file including the one
# above it), it must fail and name each of them, and only them, and leave out
# what tests include; run on the project with its layers file, it must pass.
# Usage: layer_order_test.sh <layer_order.py> <source root> <layers file>
set -u
check="$1"
source_root="$2"
layers="$3"
fixture="$(dirname "$0")/fixtures/layers"

output=$(python3 "$check" "$fixture" "$fixture/layers.txt") && { echo "the planted faults passed the check:"; echo "$output"; exit 1; }
expected=(
  "game/base/reaches_up.cpp:2: game/mid/shape.h (base reaches up into mid)"
  "game/loose/stray.h: in no layer"
  "game/mid/uses_lifted.cpp:2: game/base/lifted.h (mid reaches up into top)"
  "game/mid/outline.h:3: game/mid/shape.h (outlines reaches up into shapes)"
)
for line in "${expected[@]}"; do
  grep -qxF -- "$line" <<<"$output" || { echo "the check did not name: $line"; echo "$output"; exit 1; }
done
reported=$(grep -c '^game/' <<<"$output")
[ "$reported" -eq "${#expected[@]}" ] || { echo "the check named $reported lines, expected ${#expected[@]}:"; echo "$output"; exit 1; }

python3 "$check" "$source_root" "$layers" || exit 1
