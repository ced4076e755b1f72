#!/usr/bin/env bash
# Keys read as the characters printed on them under the user's keyboard
# layout. Under a virtual display set to the US and then the UK layout, the
# same physical keys are pressed (X key codes: A, the keys right of L and
# of ;, the one left of 1, the one above Enter or beside it, the one left
# of Z on the UK keyboard, Esc); the probe reports each, in the order they
# went down, by the keyboard device's name for it.
# Usage: run_probe_keys.sh <host> <module> <press_keys> us|gb
# Exits 77 (skipped) when the virtual display does not take the layout.
set -u
press="$3"
layout="$4"

if [ "${5:-}" != "--inside" ]; then
  exec bash "$(dirname "$0")/../fixtures/virtual_display/xvfb_run.sh" 1024x768x24 "$0" "$@" --inside
fi

source "$(dirname "$0")/probe_common.sh"
source "$(dirname "$0")/wait_common.sh"
folder="$root"
probe_folder "$folder" keys

fail() { echo "$1"; echo "output was:"; cat "$folder/out.txt"; exit 1; }

# layout, the key codes to press, then the names they must read as
check_layout() {
  local layout="$1" codes="$2"
  shift 2
  setxkbmap "$layout" || fail "setxkbmap $layout failed"
  # Some virtual displays keep their first keymap whatever is loaded.
  if [ "$layout" != us ] && xkbcomp "$DISPLAY" - 2>/dev/null | grep -q 'key <BKSL> *{ *\[ *backslash'; then
    echo "$layout: the virtual display keeps the US keymap; skipped"
    exit 77
  fi
  (cd "$folder" && QVO_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy timeout 120 "$host" > out.txt 2>&1) &
  local pid=$!
  wait_for_line "$folder/out.txt" "PROBE: keys ready" "$pid" || fail "$layout: the probe never got ready"
  # shellcheck disable=SC2086
  "$press" $codes 9 || fail "$layout: the keys could not be pressed"
  wait "$pid" || fail "$layout: the host ended with status $?"
  grep -qF "PROBE: keys done" "$folder/out.txt" || fail "$layout: Esc never arrived"
  local read_names
  read_names=$(sed -n 's/^.*PROBE: key \[\(.*\)\]$/\1/p' "$folder/out.txt" | tr '\n' ' ')
  [ "$read_names" = "$* " ] || fail "$layout: the keys read as '$read_names', expected '$* '"
  echo "$layout: $read_names"
}

case "$layout" in
  us) check_layout us "38 47 48 49 51" A ";" "'" "\`" "\\" ;;
  gb) check_layout gb "38 47 48 49 51 94" A ";" "'" "\`" "#" "\\" ;;
  *) fail "unknown layout $layout" ;;
esac
