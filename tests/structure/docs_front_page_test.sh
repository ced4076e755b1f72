#!/usr/bin/env bash
# The front page check: a small tree with a short README, a docs page and a
# picture, every link good, passes; then each planted fault (a README too
# long, a line too wide there or in a page, a link to a missing page or
# picture from the README or from a page, an anchor no heading has) must
# fail it with a line for each link or line at fault. Run on the project,
# it must pass.
# Usage: docs_front_page_test.sh <docs_front_page.py> <source root>
set -u
check="$1"
source_root="$2"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# A good tree: links to a page, its headings (one given twice, one in code),
# a picture, another site, and a link written inside code, which is not one.
plant() {
  rm -rf "${tree:?}"/*
  mkdir -p "$tree/docs/deep"
  printf 'png' >"$tree/docs/picture.png"
  cat >"$tree/README.md" <<'EOF'
# Game

![A picture](docs/picture.png) [Running](docs/running.md) [Saves](docs/running.md#the-saves-and-saves_dir)
[Again](docs/running.md#again-1) [Make](docs/running.md#make-run) [Site](https://example.org/missing.md)
Written as code: `[not a link](missing.md)`.
```
[nor this](missing.md)
```
EOF
  cat >"$tree/docs/running.md" <<'EOF'
# Running

[Back](../README.md) [Deeper](deep/more.md) [Here](#running)

## The saves, and `saves_dir`
## Again
## Again
## `make run`
EOF
  printf '# More\n\n[Up](../running.md#again) [Picture](../picture.png)\n' >"$tree/docs/deep/more.md"
}

plant
output=$(python3 "$check" "$tree") || { echo "a good tree failed the check:"; echo "$output"; exit 1; }

# Each case: a change to the good tree, then the lines the check must print
# (none: the tree must pass).
cases=(
  'for i in $(seq 145); do echo line; done >>README.md'
  'README.md: 153 lines; a front page has at most 149'
  'printf "%0121d\n" 0 >>README.md'
  'README.md:9: 121 characters; a line has at most 120'
  'printf "%0121d\n" 0 >>docs/deep/more.md'
  'docs/deep/more.md:4: 121 characters; a line has at most 120'
  'printf "%0120d\n" 0 >>README.md; for i in $(seq 140); do echo; done >>README.md'
  ''
  'rm docs/picture.png'
  $'README.md:3: the link docs/picture.png names a missing file docs/picture.png\ndocs/deep/more.md:3: the link ../picture.png names a missing file docs/picture.png'
  'echo "[Gone](docs/gone.md)" >>README.md'
  'README.md:9: the link docs/gone.md names a missing file docs/gone.md'
  'echo "[Sibling](../docs/running.md)" >>docs/deep/more.md'
  'docs/deep/more.md:4: the link ../docs/running.md names a missing file docs/docs/running.md'
  'echo "[No heading](../running.md#nowhere)" >>docs/deep/more.md'
  'docs/deep/more.md:4: the link ../running.md#nowhere names no heading of docs/running.md'
  'echo "[Third](../running.md#again-2)" >>docs/deep/more.md'
  'docs/deep/more.md:4: the link ../running.md#again-2 names no heading of docs/running.md'
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  plant
  (cd "$tree" && eval "${cases[i]}")
  expected="${cases[i + 1]}"
  output=$(python3 "$check" "$tree")
  status=$?
  if [ -z "$expected" ]; then
    [ "$status" -eq 0 ] || { echo "after: ${cases[i]}"; echo "a tree at the limits failed:"; echo "$output"; exit 1; }
  elif [ "$status" -eq 0 ] || [ "$output" != "$expected" ]; then
    echo "after: ${cases[i]}"
    echo "expected:"; echo "$expected"
    echo "got (status $status):"; echo "$output"
    exit 1
  fi
done

python3 "$check" "$source_root"
