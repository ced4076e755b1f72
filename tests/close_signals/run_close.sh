#!/usr/bin/env bash
# Closes from outside on the real host. The replay module (the game's own
# launch and loop, one pass a frame) runs on a fresh copy of the data
# folder under an X server of the test's own, with a key script of this
# folder. Once the trace shows the moment, the test sends the host SIGTERM
# (twice in the menu: a second signal is one more close) or ends the X
# server. The host must end as after its window's close button: one line
# on standard error saying why, the game's own quit in the trace while on
# that screen, exit status 0 and no crash log. Then the next start on the
# same folder must load the saves: none found damaged or left half
# written, and the sound setting saved just before the close still there.
#   run_close.sh <host> <module> <player check module> <data> <this folder>
#                <replay folder> <case>
# Cases: menu-sigterm, run-sigterm, run-display-lost, and in the preloader
# (no key of the script comes that early) preloader-idle-sigterm, while its
# decoding thread waits for the loading to begin, and
# preloader-loading-sigterm, while it decodes ahead of the loading frames.
set -u
host="$1"
module="$2"
player_check="$3"
data="$4"
here="$5"
replay="$6"
case="$7"
virtual_display="$(dirname "$0")/../fixtures/virtual_display/xvfb_run.sh"
folder=$(mktemp -d)
copy="$folder/data"
log="$folder/run.log"
xpid=""
hostpid=""
cleanup() {
  # Only the script itself: a child forked a moment before a signal may
  # run the trap too.
  [ "$BASHPID" == "$$" ] || return
  [ -n "$hostpid" ] && kill -KILL "$hostpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$folder"
}
trap cleanup EXIT

fail() {
  echo "close $case: $1"
  echo "--- the host's output, last lines:"
  tail -n 20 "$log" 2>/dev/null
  exit 1
}

# An X server of our own (its number chosen by itself): the host is our
# child, and the test may end the server. The script becomes the server,
# which a loaded machine may take many seconds to start: two minutes at
# most.
start_x() {
  : >"$folder/display"
  bash "$virtual_display" --server 800x600x24 -displayfd 3 3>"$folder/display" 2>"$folder/xvfb.log" &
  xpid=$!
  local until=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$until" ]; do
    [ -s "$folder/display" ] && break
    kill -0 "$xpid" 2>/dev/null || break
    sleep 0.05
  done
  [ -s "$folder/display" ] || fail "the X server did not start: $(tail -n 3 "$folder/xvfb.log")"
  display=":$(tr -d '\n' <"$folder/display")"
}

stop_x() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  xpid=""
}

start_host() {
  (cd "$copy" && DISPLAY="$display" SDL_AUDIODRIVER=dummy QVO_NO_DIALOGS=1 exec "$folder/bin/qvo_release") \
    >"$log" 2>&1 &
  hostpid=$!
}

# The frame and screens of each traced frame: "<frame> <screens>".
frames() { grep -oE 'REPLAY: [0-9]+ scene=[^ ]+' "$log" | sed 's/^REPLAY: \([0-9]*\) scene=/\1 /'; }

# Waits while the host runs until the trace shows the moment: a frame past
# <frame> on a screen that matches <screens>, with <also> in its line. The
# log is read as it grows, by one reader.
wait_for() {
  local after="$1" screens="$2" also="$3"
  timeout 240 tail -s 0.1 -n +1 -F --pid="$hostpid" "$log" 2>/dev/null |
    awk -v after="$after" -v moment="REPLAY: [0-9]+ scene=$screens .*$also" '
      $0 ~ moment { split(substr($0, index($0, "REPLAY: ") + 8), field, " ") }
      $0 ~ moment && field[1] + 0 > after { found = 1; exit }
      END { exit !found }' && return 0
  kill -0 "$hostpid" 2>/dev/null || fail "the host ended before the moment ($screens after frame $after)"
  fail "no $screens after frame $after within 240 s"
}

# The host's end, at most a minute away: its exit status in $status. The
# shell reaps its children as they end, so the watch ends with the host.
wait_host() {
  timeout 60 tail -s 0.1 --pid="$hostpid" -f /dev/null
  if kill -0 "$hostpid" 2>/dev/null; then
    kill -KILL "$hostpid"
    wait "$hostpid" 2>/dev/null
    hostpid=""
    fail "the host did not end within a minute"
  fi
  wait "$hostpid"
  status=$?
  hostpid=""
}

case "$case" in
  menu-sigterm) script=menu.keys after=420 screens=main_menu also="" line="SIGTERM" ;;
  run-sigterm) script=run.keys after=0 screens=run also=" run=([3-9][0-9]|[0-9][0-9][0-9]+) " line="SIGTERM" ;;
  run-display-lost) script=run.keys after=0 screens=run also=" run=([3-9][0-9]|[0-9][0-9][0-9]+) " line="The display was lost" ;;
  preloader-idle-sigterm) script=menu.keys after=60 screens=preloader also="" line="SIGTERM" ;;
  preloader-loading-sigterm) script=menu.keys after=175 screens=preloader also="" line="SIGTERM" ;;
  *) fail "no such case" ;;
esac

bash "$replay/stage_host.sh" "$host" "$folder" "$module" "$data" "$here/$script" || fail "the host could not be staged"
# A smaller window than the data's draws in half the time; the keys do not
# depend on it.
sed -i 's/^WinWidth = .*/WinWidth = 640/; s/^WinHeight = .*/WinHeight = 480/' "$copy/qvo.ycf"

# ---- the run, closed from outside ----
start_x
start_host
wait_for "$after" "$screens" "$also"
if [ "$case" == "run-display-lost" ]; then
  stop_x
else
  kill -TERM "$hostpid"
  [ "$case" == "menu-sigterm" ] && kill -TERM "$hostpid"
fi
wait_host
[ "$status" -eq 0 ] || fail "exit status $status, expected 0 as after the close button"
grep -qxF "$line: the game closes as by its window's close button" "$log" || fail "no line saying why the game closed"
quit=$(grep -oE 'REPLAY: [0-9]+ quit' "$log" | grep -oE '[0-9]+')
[ -n "$quit" ] || fail "the game did not quit through its own loop"
# The screen the close found: the last one traced before the director
# ended ("none"), transitions aside.
last=$(frames | awk -v quit="$quit" '$1 < quit && $2 != "none" && $2 != "transition" { screens = $2 } END { print screens }')
grep -qE "^$screens$" <<<"$last" || fail "the game quit on '$last', expected $screens"
[ -z "$(find "$copy" -maxdepth 1 -name 'crashlog-*')" ] || fail "a crash log was written"
! grep -q 'terminate called' "$log" || fail "the host aborted"
stop_x

# ---- the next start loads the saves ----
# The player check module in the game's place loads the profile index and
# the active record through the game's own code, and quits.
cp "$player_check" "$copy/tolvane.q86"
touch "$copy/golden.txt"
(cd "$copy" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 "$folder/bin/qvo_release") >"$log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the next start ended with status $status"
grep -qE 'PLAYERCHECK: loaded coins [0-9]+' "$log" || fail "the next start loaded no record"
! grep -qi 'damaged' "$log" || fail "the next start found a save damaged: $(grep -i damaged "$log" | head -n 1)"
leftovers=$(find "$copy" -ipath '*/saves/*' \( -name '*.damaged*' -o -name '*.new' \))
[ -z "$leftovers" ] || fail "saves left damaged or half written: $leftovers"
record=$(find "$copy" -ipath '*/saves/*.dat' | head -n 1)
[ -n "$record" ] || fail "no player record saved"
if [ "$case" == "menu-sigterm" ]; then
  grep -qF 'VolSound="0.9"' "$record" || fail "the sound setting saved before the close is gone: $(grep -o 'VolSound="[^"]*"' "$record")"
fi
echo "close $case: exit status 0 after '$line' on $screens at frame $quit; the next start loaded the saves"
