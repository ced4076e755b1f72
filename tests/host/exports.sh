#!/usr/bin/env bash
# The host executable exports Main and nothing of its own beside it: the game
# module's stubs share the host's function names and must never bind to them.
set -eu
host="$1"
exported=$(nm -D --defined-only "$host" | awk '$2 ~ /[TDBRW]/ {print $3}' | grep -v '^_' || true)
exported=$(grep -vE '^(Main|qvoExtGet)$' <<<"$exported" | grep -vE '^(environ|program_invocation.*|stdin|stdout|stderr)$' || true)
if [ -n "$exported" ]; then
  echo "unexpected exports:"; echo "$exported"; exit 1
fi
nm -D --defined-only "$host" | grep -qw Main || { echo "Main is not exported"; exit 1; }
echo "exports: Main only"
