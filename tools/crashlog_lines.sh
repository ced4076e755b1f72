#!/usr/bin/env bash
# Turns the stack section of a crash log into functions, files and lines.
# Each stack line of the log names an object and the offset of a code
# address in it ("#3 tolvane.q86+0x4d2e1f /path/of/tolvane.q86"), which
# addr2line reads from the object's line tables. The object is taken from
# the path the log gives, or else by its name from the folders named on the
# command line, in order (a copy of the build's objects, say).
#   crashlog_lines.sh <crash log> [<folder>...]
# Prints one line a frame:
#   #<n> <object>+0x<offset>: <function> at <file>:<line>
# and, where the compiler inlined code there, the callers it was inlined
# into, each on a line of its own after "(inlined by)". Frames after the
# first are return addresses: the line asked for is the one of the call, a
# byte before.
set -u
log="${1:?usage: crashlog_lines.sh <crash log> [<folder>...]}"
shift
folders=("$@")
command -v addr2line >/dev/null || { echo "crashlog_lines: addr2line not found (binutils)" >&2; exit 1; }
[ -r "$log" ] || { echo "crashlog_lines: cannot read $log" >&2; exit 1; }

# The object's file: the logged path, else the first folder that holds it.
object_file() {  # <name> <logged path>
  [ -n "$2" ] && [ -f "$2" ] && { echo "$2"; return; }
  local folder
  for folder in "${folders[@]}"; do
    [ -f "$folder/$1" ] && { echo "$folder/$1"; return; }
  done
}

in_stack=0
found=0
while IFS= read -r line; do
  if [ "$line" == "Stack:" ]; then
    in_stack=1
    continue
  fi
  [ "$in_stack" -eq 1 ] || continue
  if [[ "$line" =~ ^\ +#([0-9]+)\ ([^\ ]+)\+0x([0-9a-f]+)(\ (.*))?$ ]]; then
    frame="${BASH_REMATCH[1]}" name="${BASH_REMATCH[2]}" offset="${BASH_REMATCH[3]}" path="${BASH_REMATCH[5]}"
    found=1
    file=$(object_file "$name" "$path")
    if [ -z "$file" ]; then
      echo "#$frame $name+0x$offset: (no file for $name)"
      continue
    fi
    address=$((16#$offset))
    [ "$frame" -gt 0 ] && address=$((address - 1))
    where=$(addr2line -f -C -i -p -e "$file" "$(printf '0x%x' "$address")")
    echo "#$frame $name+0x$offset: ${where//$'\n'/$'\n    '}"
  elif [[ "$line" =~ ^\ +#([0-9]+)\ (0x[0-9a-f]+)$ ]]; then
    found=1
    echo "#${BASH_REMATCH[1]} ${BASH_REMATCH[2]}: (in no object)"
  fi
done <"$log"
[ "$found" -eq 1 ] || { echo "crashlog_lines: no stack lines in $log" >&2; exit 1; }
