# Sourced by the scripts that run a program in the background and wait on
# it. Each wait is for an event (a line of its output, its end), never for
# a fixed time, with a limit that a loaded machine passes: a run that takes
# a second on a quiet machine can take many on one that is busy.
#   now_ms: the time in milliseconds.
#   wait_for_line <file> <text> <pid> [limit s]: 0 once a line of the file
#     holds the text, 1 if the process ended without it or the limit (120 s
#     unless given) passed.
#   wait_for_lines <file> <text> <count> <pid> [limit s]: the same for
#     <count> such lines.
#   wait_for_end <pid> [limit s]: 0 once the process has ended (its status
#     is the caller's to take with `wait`), 1 if it still runs at the limit.
now_ms() {
  local microseconds=${EPOCHREALTIME/./}
  echo $((microseconds / 1000))
}

lines_in() {
  local found
  found=$(grep -cF -- "$2" "$1" 2>/dev/null)
  echo "${found:-0}"
}

wait_for_lines() {
  local file="$1" text="$2" count="$3" pid="$4" until=$((SECONDS + ${5:-120}))
  while [ "$SECONDS" -lt "$until" ]; do
    [ "$(lines_in "$file" "$text")" -ge "$count" ] && return 0
    # Its last lines may have come just before its end.
    kill -0 "$pid" 2>/dev/null || { [ "$(lines_in "$file" "$text")" -ge "$count" ]; return; }
    sleep 0.02
  done
  return 1
}

wait_for_line() { wait_for_lines "$1" "$2" 1 "$3" "${4:-120}"; }

wait_for_end() {
  local pid="$1" until=$((SECONDS + ${2:-120}))
  while [ "$SECONDS" -lt "$until" ]; do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.02
  done
  ! kill -0 "$pid" 2>/dev/null
}
