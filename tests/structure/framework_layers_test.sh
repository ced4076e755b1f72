#!/usr/bin/env bash
# The framework's layers hold and name what breaks them: a copy of the
# framework with one header planted in the node tree that reaches up into
# the director's frame (beside includes of its own and lower layers, and a
# test beside it that may reach anywhere) must fail the check with exactly
# that one include named; the framework itself must pass.
# Usage: framework_layers_test.sh <layer_order.py> <source root> <layers file>
set -u
check="$1"
source_root="$2"
layers="$3"
fixture="$(dirname "$0")/fixtures/framework_planted"
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT

mkdir -p "$copy/module"
cp -r "$source_root/module/framework" "$copy/module/"
cp -r "$fixture/module" "$copy/"
output=$(python3 "$check" "$copy" "$layers") && { echo "the planted include passed the check:"; echo "$output"; exit 1; }
expected="module/framework/nodes/reaches_the_frame.h:6: module/framework/frame/cc_director_purge.h (nodes reaches up into frame)"
named=$(grep '^module/' <<<"$output")
[ "$named" = "$expected" ] || { echo "the check did not name exactly: $expected"; echo "$output"; exit 1; }

python3 "$check" "$source_root" "$layers" || exit 1
