#!/usr/bin/env bash
# The report of functions only tests call finds a planted one: on a small tree
# with a getter and a free function that only a test calls, and two functions
# a production source defines that only a test folder's header declares and
# only a test calls, beside a getter the application reads, an override the
# application calls through its base, a function the test header declares
# that the source itself calls, test support that declares its own helpers, a
# TestAccess friend defined with the tests and one function allowed with a
# reason, it must name the four planted functions and only them. A backlog
# entry keeps a listed function from failing, and one that is no longer
# listed fails. An allow entry outside the framework and the engine that
# gives the reason "named interface" fails. Run on the project with its allow
# list and backlog, it must pass.
# Usage: test_only_functions_test.sh <test_only_functions.py> <source root> <allow file> <backlog file>
set -u
report="$1"
source_root="$2"
allowed="$3"
backlog="$4"
fixture="$(dirname "$0")/fixtures/test_only"

output=$(python3 "$report" "$fixture" --allow "$fixture/allowed.txt") && { echo "the planted functions passed the report:"; echo "$output"; exit 1; }
expected=(
  "module/lib/widget.h:10: plantedColour"
  "module/lib/widget.h:21: plantedArea"
  "module/lib/widget.cpp:14: plantedResetDrawn"
  "module/lib/widget.cpp:15: plantedDrawn"
)
for line in "${expected[@]}"; do
  grep -qxF -- "$line" <<<"$output" || { echo "the report did not name: $line"; echo "$output"; exit 1; }
done
reported=$(grep -c '^module/' <<<"$output")
[ "$reported" -eq "${#expected[@]}" ] || { echo "the report named $reported functions, expected ${#expected[@]}:"; echo "$output"; exit 1; }

# All on the backlog: listed, and passing.
waiting=$(mktemp)
trap 'rm -f "$waiting"' EXIT
printf 'plantedColour\nplantedArea\nplantedResetDrawn\nplantedDrawn\n' >"$waiting"
python3 "$report" "$fixture" --allow "$fixture/allowed.txt" --backlog "$waiting" >/dev/null || { echo "the backlog did not hold the planted functions"; exit 1; }
# A backlog entry that no longer matches fails.
printf 'plantedColour\nplantedArea\nplantedResetDrawn\nplantedDrawn\nwidth\n' >"$waiting"
output=$(python3 "$report" "$fixture" --allow "$fixture/allowed.txt" --backlog "$waiting") && { echo "a stale backlog entry passed"; exit 1; }
grep -qF "width is no longer called only by tests" <<<"$output" || { echo "the stale entry was not named:"; echo "$output"; exit 1; }

# The reason "named interface" belongs to the framework's and the engine's
# published interfaces alone: an entry elsewhere that gives it is named.
misplaced_named() {
  awk '{ line = $0; sub(/#.*/, "", line); n = split(line, w, " ")
         if (n == 4 && w[3] == "named" && w[4] == "interface" && w[1] !~ /^module\/(framework|engine)\//)
           print FILENAME ":" FNR ": " w[1] " " w[2] }' "$1"
}
printf 'module/game/base/point.h getZ named interface\nmodule/engine/util/util.h QkUtilInit named interface\n' >"$waiting"
[ "$(misplaced_named "$waiting")" = "$waiting:1: module/game/base/point.h getZ" ] || { echo "a planted game entry with the reason \"named interface\" was not named"; exit 1; }
misplaced=$(misplaced_named "$allowed")
[ -z "$misplaced" ] || { echo "only the framework's and the engine's functions take the reason \"named interface\":"; echo "$misplaced"; exit 1; }

python3 "$report" "$source_root" --allow "$allowed" --backlog "$backlog" --counts || exit 1
