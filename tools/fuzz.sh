#!/usr/bin/env bash
# `make fuzz`: builds the fuzz targets with clang in a build folder of their
# own and runs each for FUZZ_SECONDS (default 60), FUZZ_JOBS of them at a
# time (default: every core), then prints one line a target: runs,
# coverage, corpus and findings. FUZZ_TARGETS names the targets to run
# (default: all). A target that finds a fault is started again on its
# corpus until its time is up; the inputs that found faults land in
# <build>/fuzz/<name>/findings/ (copy each into the target's regressions/
# folder once its fault is mended). New corpus inputs collect in
# <build>/fuzz/<name>/corpus/. One input may take 30 s before it counts
# as hung: on a loaded machine a sanitized run stalls for seconds that are
# not its own.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-$(nproc)}
build_jobs=${JOBS:-$(nproc)}

bash "$root/tools/install-deps.sh" fuzz
CC=clang CXX=clang++ bash "$root/tools/configure.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVO_FUZZ=ON
cmake --build "$build" --target fuzz_targets -j "$build_jobs"

# One target for `seconds`: its own corpus first (new inputs go there), then
# the committed corpus, the regressions and the seeds, read only.
run_target() {
  local name=$1 corpus=$2 regressions=$3 seeds=$4
  local work=$build/fuzz/$name
  mkdir -p "$work/corpus" "$work/findings"
  rm -f "$work"/log.*
  local -a inputs=("$work/corpus")
  local folder
  IFS='|' read -ra more <<<"$corpus|$regressions|$seeds"
  # libFuzzer reads folders: a seed that is a file goes into the work corpus.
  for folder in "${more[@]}"; do
    if [ -d "$folder" ]; then
      inputs+=("$folder")
    elif [ -f "$folder" ]; then
      cp -n "$folder" "$work/corpus/"
    fi
  done
  local end=$((SECONDS + seconds)) segment=0 left
  while left=$((end - SECONDS)); [ "$left" -gt 0 ]; do
    segment=$((segment + 1))
    "$build/fuzz/${name}_fuzz" -max_total_time="$left" -timeout=30 -rss_limit_mb=2048 -malloc_limit_mb=512 \
      -artifact_prefix="$work/findings/" "${inputs[@]}" >"$work/log.$segment" 2>&1 || true
  done
  local runs=0 cov=- ft=- log last
  for log in "$work"/log.*; do
    last=$(grep -aE '^#[0-9]+' "$log" | tail -1 || true)
    [ -n "$last" ] || continue
    runs=$((runs + $(sed -E 's/^#([0-9]+).*/\1/' <<<"$last")))
    cov=$(sed -nE 's/.*cov: ([0-9]+).*/\1/p' <<<"$last")
    ft=$(sed -nE 's/.*ft: ([0-9]+).*/\1/p' <<<"$last")
  done
  local files size findings
  files=$(find "$work/corpus" -type f | wc -l)
  size=$(du -sk "$work/corpus" | cut -f1)
  findings=$(find "$work/findings" -type f | wc -l)
  printf '%-13s %10d runs  cov %6s  ft %6s  corpus %5d files %6d KB  findings %d\n' \
    "$name" "$runs" "${cov:--}" "${ft:--}" "$files" "$size" "$findings" >"$work/summary"
}

wanted=" ${FUZZ_TARGETS:-} "
names=()
while IFS='|' read -r name corpus regressions seeds; do
  [ -n "$name" ] || continue
  [ "$wanted" = "  " ] || [[ "$wanted" == *" $name "* ]] || continue
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_target "$name" "$corpus" "$regressions" "$seeds" &
done <"$build/fuzz/targets.txt"
wait

found=0
for name in "${names[@]}"; do
  cat "$build/fuzz/$name/summary"
  n=$(find "$build/fuzz/$name/findings" -type f | wc -l)
  found=$((found + n))
done
[ "$found" -eq 0 ] || echo "fuzz: $found findings; see $build/fuzz/<name>/findings/"
