#!/usr/bin/env bash
# The host executable exports Main and qvoExtGet and nothing of its own beside them: the game
# module's stubs share the host's function names and must never bind to them.
set -eu
host="$1"
exported=$(nm -D --defined-only "$host" | awk '$2 ~ /[TDBRW]/ {print $3}' | grep -v '^_' || true)
exported=$(grep -vE '^(Main|qvoExtGet)$' <<<"$exported" | grep -vE '^(environ|program_invocation.*|stdin|stdout|stderr)$' || true)
if [ -n "$exported" ]; then
  echo "unexpected exports:"; echo "$exported"; exit 1
fi
for name in Main qvoExtGet; do
  nm -D --defined-only "$host" | grep -qw "$name" || { echo "$name is not exported"; exit 1; }
done
echo "exports: Main and qvoExtGet only"
