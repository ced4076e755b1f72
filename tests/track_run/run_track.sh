#!/usr/bin/env bash
# The track run: the host runs the track-run module twice on fresh copies
# of the data folder under a virtual X server (dummy audio, no dialogs),
# with the track and the number of frames as the program's arguments in
# the settings and the key script track_run.keys. Each run must end with
# exit status 0 and the two traces must be the same bytes. The trace must
# show the window at the settings' WinWidth x WinHeight, the scene's init
# said once, the run's frame counter running, the run standing after
# Escape and running again after the countdown, and the player's COM
# moving forward.
#   run_track.sh <host> <module> <data> <keys> <output folder> <stage_host.sh>
set -u
host="$1"
module="$2"
data="$3"
keys="$4"
out="$5"
stage="$6"
display="$(dirname "$0")/../fixtures/virtual_display/xvfb_run.sh"
track=DOWNTOWN_STORY_01
frames=600
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir -p "$out"

fail() { echo "track run: $1"; exit 1; }

# One run on a fresh copy of the data folder: the trace into $1, the whole
# output into $1.log.
run_once() {
  local copy="$folder/data"
  bash "$stage" "$host" "$folder" "$module" "$data" "$keys" track_run.keys || fail "the host could not be staged"
  printf '\n[commandline]\nargv[1] = "%s"\nargv[2] = "%s"\n' "$track" "$frames" >> "$copy/app.ycf"
  local output status
  output=$(cd "$copy" && SDL_AUDIODRIVER=dummy QVO_NO_DIALOGS=1 timeout 240 \
    bash "$display" 1280x1024x24 "$folder/bin/qvo_release" 2>&1)
  status=$?
  printf '%s\n' "$output" > "$1.log"
  grep -oE 'TRACK: .*' <<<"$output" | sed 's/^TRACK: //' > "$1"
  [ "$status" -eq 0 ] || { tail -n 30 "$1.log"; fail "exit status $status, expected 0 (log: $1.log)"; }
}

rm -f "$out"/run1* "$out"/run2*
run_once "$out/run1.trace"
run_once "$out/run2.trace"
cmp -s "$out/run1.trace" "$out/run2.trace" || {
  diff "$out/run1.trace" "$out/run2.trace" | head -n 6
  fail "two runs traced apart"
}
trace="$out/run1.trace"
log="$out/run1.trace.log"

# ---- the checks ----
[ "$(grep -c '^[0-9]' "$trace")" -eq "$frames" ] || fail "$(grep -c '^[0-9]' "$trace") frames traced, expected $frames"
setting() { sed -n "s/^[[:space:]]*$1[[:space:]]*=[[:space:]]*\([0-9]*\).*/\1/p" "$data/qvo.ycf" | head -n 1; }
window="$(setting WinWidth)x$(setting WinHeight)"
grep -qx "window $window" "$trace" || fail "the window is '$(grep '^window' "$trace")', expected the settings' $window"
for line in "====== INIT START ===" "====== INIT END =====" "=======BEGIN======"; do
  [ "$(grep -cF "[$line]" "$log")" -eq 1 ] || fail "'$line' said $(grep -cF "[$line]" "$log") times, expected once"
done
# Nothing missing or refused on the way (the memory line names no error).
errors=$(grep -v 'TRACK: ' "$log" | grep -iE 'missing|cannot|not shown|not added|does not compile|couldn|error|bad script' |
  grep -vF '[MEMORI ERROR: ]' | head -n 3)
[ -z "$errors" ] || fail "error lines in the log: $errors"
# The first scene, the loading screen, the fade into the run, the run.
screens=$(sed -n 's/^[0-9]* scene=\([^ ]*\) .*/\1/p' "$trace" | uniq | tr '\n' ' ')
[ "$screens" == "other loader transition run " ] || fail "screens in the order '$screens'"

# The script's moments: Up, then Escape to pause and Escape to resume.
key_frame() { awk -v code="$1" -v nth="$2" '$2 == "key" && $3 == code && ++seen == nth { print $1 }' "$keys"; }
up=$(key_frame 10 1)
pause=$(key_frame 1 1)
resume=$(key_frame 1 2)
[ -n "$up" ] && [ -n "$pause" ] && [ -n "$resume" ] || fail "the script lacks Up, or Escape twice"

# One record a frame: frame, timer, pause layer shown, counter, player x
# and y, paused; the frames before the run have no counter.
records=$(sed -n 's/^\([0-9]*\) .* timer=\([^ ]*\) layer=\([01]\) run=\([0-9]*\) player=\([^,]*\),\([^ ]*\) .* paused=\([01]\) .*/\1 \2 \3 \4 \5 \6 \7/p' "$trace")
at() { awk -v f="$1" '$1 == f' <<<"$records"; }
# A rule over the records, with u, p and r the script's moments and g the
# frame the run goes on after the countdown; the records it fails on are
# printed.
check() {
  local broken
  broken=$(awk -v u="$up" -v p="$pause" -v r="$resume" -v g="${going:-0}" "$1" <<<"$records" | head -n 3)
  [ -z "$broken" ] || fail "$2: $broken"
}

# The frame counter runs one a frame while the run is not paused, from 0
# (the scene's first frame steps nothing) apart from its reset to 1 when
# the start's fade-in ends.
check 'NR > 1 && $7 == 0 && prev7 == 0 && $4 != prev4 + 1 && $4 != 1 && !($4 == 0 && prev4 == 0) { print }
       { prev4 = $4; prev7 = $7 }' "the frame counter did not count one a frame"
[ "$(at $((pause - 1)) | awk '{print $4}')" -gt 100 ] || fail "the run had not been running before the pause"
# The player never goes back while the run goes on, and has run far by the
# pause.
check 'NR > 1 && $7 == 0 && prev7 == 0 && $5 < prev5 { print } { prev5 = $5; prev7 = $7 }' \
  "the player's COM went back"
check 'NR == 1 { x = $5 } $1 == p && $5 < x + 500 { print }' "the player's COM did not run forward from $(head -n 1 <<<"$records")"
# Up reaches the body: its COM leaves the running height within 10 frames.
check '$1 == u - 1 { y = $6 } $1 > u && $1 <= u + 10 && ($6 - y > 5 || y - $6 > 5) { moved = 1 }
       END { if (!moved) print "y stayed at " y }' "Up did not move the player"
# Escape pauses: the pause layer shows, the counter and the COM stand
# until the second Escape.
check '$1 == p { stood = $4 " " $5 " " $6 }
       $1 >= p && $1 < r && ($7 != 1 || $3 != 1 || $4 " " $5 " " $6 != stood) { print }' \
  "the run did not stand in the pause layer after Escape"
# The second Escape closes the pause layer and counts down 3, 2, 1, each
# about 0.5 s, the run still standing; then it goes on, 1.5 s after the
# Escape.
check '$1 == r { stood = $4 " " $5 " " $6 }
       $1 >= r && $2 != "-" { if ($7 != 1 || $3 != 0 || $4 " " $5 " " $6 != stood) print; n[$2]++ }
       END { for (c = 1; c <= 3; c++) if (n[c] < 29 || n[c] > 32) print "count " c " shown " n[c] " frames" }' \
  "the countdown"
going=$(awk -v r="$resume" '$1 > r && $7 == 0 { print $1; exit }' <<<"$records")
[ -n "$going" ] && [ "$going" -ge $((resume + 90)) ] && [ "$going" -le $((resume + 96)) ] ||
  fail "the run went on at frame '${going}', expected 1.5 s after the Escape at $resume"
check '$1 >= g && $7 != 0 { print }' "the run paused again after the countdown"
last=$(tail -n 1 <<<"$records")
awk -v g="$going" -v last="$last" '$1 == g { split(last, l, " "); exit !(l[4] > $4 + 50 && l[5] > $5 + 100) }' \
  <<<"$records" || fail "the run did not go on after the countdown: from '$(at "$going")' to '$last'"
echo "track run: $frames frames, window $window, screens $screens; paused at $pause, on again at $going"
