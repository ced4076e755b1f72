#!/usr/bin/env bash
# What `make run` builds, checked on a scratch folder, configured only:
# - its target `game` is the host, the module, the extension, the Steam
#   client stand-in and the sample data, and reads no test, benchmark or
#   fuzz source (those are `make test`'s);
# - `make run` and `make test` configure before they build, every time: a
#   second configure must leave every file the build reads as it was, or
#   the next build redoes what depends on it (once, the precompiled test
#   headers were rebuilt by every `make run`). Each build input the second
#   configure rewrote is named.
#   make_run_builds_only_the_game.sh <source folder>
set -u
source_folder="$1"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake -S "$source_folder" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$folder.log" 2>&1 \
  || { cat "$folder.log"; rm -f "$folder.log"; fail "the first configure failed"; }
rm -f "$folder.log"

game=$(ninja -C "$folder" -t query game | sed -n '/input:/,/outputs:/p')
for part in bin/qvo_release bin/tolvane.q86 bin/extensions/HalvikSteam.so bin/libsteam_client.so \
  tools/sampledata/sample_world tools/fontsample/sample_fonts tools/bodysample/sample_body_data \
  tools/bodysample/sample_animations; do
  grep -qx "[[:space:]]*$part" <<<"$game" || fail "the target game does not build $part"
done
tests=$(ninja -C "$folder" -t inputs game | grep -E '(_test|_bench|_fuzz)\.(cpp|o)$|/tests/|test_pch|gtest|benchmark')
[ -z "$tests" ] || fail "the target game builds test code: $(head -n 5 <<<"$tests")"

stamps() { find "$folder" -type f -printf '%T@ %p\n' | sort -k 2; }
before=$(stamps)
cmake "$folder" > /dev/null 2>&1 || fail "the second configure failed"
rewritten=$(diff <(echo "$before") <(stamps) | sed -n 's/^> [^ ]* //p')
inputs=$(ninja -C "$folder" -t inputs all 2>/dev/null | sed "s|^\([^/]\)|$folder/\1|")
[ -n "$inputs" ] || fail "ninja listed no inputs"
faults=$(grep -Fxf <(echo "$rewritten") <<<"$inputs")
[ -z "$faults" ] || fail "the second configure rewrote build inputs: $faults"
echo "a second configure rewrote $(grep -c . <<<"$rewritten") files, none of them read by the build"
