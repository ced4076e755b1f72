#!/usr/bin/env bash
# The test entry check finds cases that their folder's name does not find:
# run on a small tree with a CTest list where one entry runs a folder's
# tests under a topic's name and label, another mixes two folders, and a
# test source is run by no entry, and where an executable holds a case of a
# source no entry names, it must fail and name exactly those faults, and a
# pattern that finds no entry. A test rig beside production code fails,
# one in a test/ folder passes. With the tree's entries named
# and labelled after their folders it passes. Run on the project and its
# build folder, it must pass, and `ctest -R gadget` must find the gadgets'
# tests.
# Usage: test_entries_test.sh <test_entries.py> <source root> <build folder>
set -u
check="$1"
source_root="$2"
build="$3"
fixture="$(dirname "$0")/fixtures/test_entries"

listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
sed "s|@FIXTURE@|$(cd "$fixture" && pwd)|" "$fixture/bad.json" >"$listing"
output=$(python3 "$check" "$fixture/tree" "$listing" gadget) && { echo "the planted faults passed the check:"; echo "$output"; exit 1; }
expected=(
  "game_catalogue_gl_test runs the tests of module/game/world/gadgets but is not named after it (game_world_gadgets)"
  "game_catalogue_gl_test runs the tests of module/game/world/gadgets but lacks its label game-world-gadgets"
  "host_files_test runs the tests of several folders: host/core/file/api host/core/file/drives"
  "tools/orphan/orphan_test.cpp is run by no CTest entry"
  "Gadgets.Blaster (../module/game/world/gadgets/gadget_cases.cpp) of cases.sh runs in no entry"
  "ctest -R gadget finds no entry"
)
for line in "${expected[@]}"; do
  grep -qxF -- "$line" <<<"$output" || { echo "the check did not name: $line"; echo "$output"; exit 1; }
done
[ "$(wc -l <<<"$output")" -eq "${#expected[@]}" ] || { echo "the check named more than the planted faults:"; echo "$output"; exit 1; }

python3 "$check" "$fixture/tree" "$fixture/good.json" gadget >/dev/null || { echo "entries named after their folders failed the check"; exit 1; }

output=$(python3 "$check" "$fixture/rigs" "$fixture/none.json") && { echo "a rig beside production code passed:"; echo "$output"; exit 1; }
[ "$output" = "module/game/body/body_test_rig.h: a test helper beside production code, not in a test/ folder" ] ||
  { echo "the check did not name only the rig beside production code:"; echo "$output"; exit 1; }

python3 "$check" "$source_root" "$build" gadget || exit 1
