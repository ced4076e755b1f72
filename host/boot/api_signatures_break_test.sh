#!/usr/bin/env bash
# The signature check stops the build when a host function drifts from its
# listed signature: the check's own compile command, run once more against
# a copy of the list in which qvoTimerGetMs answers a signed value, must
# fail on that function; against the list as it is, it must pass.
set -u
compile_commands="$1"
check_source="$2"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

command=$(python3 - "$compile_commands" "$check_source" <<'PY'
import json, shlex, sys
entries = json.load(open(sys.argv[1]))
entry = next(e for e in entries if e["file"] == sys.argv[2])
words = entry.get("arguments") or shlex.split(entry["command"])
# Only the syntax is checked: no object file is written.
out = []
skip = False
for word in words:
    if skip:
        skip = False
        continue
    if word == "-o":
        skip = True
        continue
    out.append(word)
print(entry["directory"])
print(shlex.join(out[:1] + ["-I@LIST@"] + out[1:] + ["-fsyntax-only"]))
PY
) || { echo "no compile command for $check_source"; exit 1; }
directory=$(sed -n 1p <<<"$command")
compile=$(sed -n 2p <<<"$command")
root=$(cd "$(dirname "$check_source")/../.." && pwd)  # host/boot/ of the source root

mkdir -p "$folder/intact/abi" "$folder/broken/abi"
cp "$root/abi/qvo_api_functions.inc" "$folder/intact/abi/"
sed 's/^QVO_API_CALLED(uint64_t, qvoTimerGetMs, /QVO_API_CALLED(int64_t, qvoTimerGetMs, /' \
  "$root/abi/qvo_api_functions.inc" > "$folder/broken/abi/qvo_api_functions.inc"
cmp -s "$folder/intact/abi/qvo_api_functions.inc" "$folder/broken/abi/qvo_api_functions.inc" &&
  { echo "the list no longer names qvoTimerGetMs as expected"; exit 1; }

run() { (cd "$directory" && eval "${compile//@LIST@/$folder/$1}") 2>&1; }

output=$(run intact) || { echo "the check fails on the list as it is:"; echo "$output"; exit 1; }
output=$(run broken) && { echo "a broken signature of qvoTimerGetMs was not stopped"; exit 1; }
grep -q "the host's qvoTimerGetMs differs from its signature" <<<"$output" ||
  { echo "the build failed, but not on the check of qvoTimerGetMs:"; echo "$output"; exit 1; }
grep -q "the host's qvo[A-Za-z]* differs" <<<"$(grep -v qvoTimerGetMs <<<"$output")" &&
  { echo "other functions failed the check too:"; echo "$output"; exit 1; }
echo "a drifted signature stops the build"
