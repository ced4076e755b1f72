#!/usr/bin/env bash
# The whole-game replay: the host runs the replay module twice, side by
# side, on fresh copies of the data folder under a virtual X server (dummy
# audio, no dialogs) with the script whole_game.keys. Each run must end with exit
# status 0; the trace (a first line with a digest of the generated XML and
# move frame files, then the module's line per frame) must be the same
# bytes both times and equal golden.trace, else the first difference is
# printed. Milestones are checked on the trace apart from the golden.
# QVO_REPLAY_RECORD=1 writes golden.trace.new beside the golden and fails:
# a person reviews the difference and renames it. A missing golden fails.
# Each milestone's frame of the first run becomes a PNG picture in
# <output folder>/run1.trace.shots for a person to look at.
#   run_replay.sh <host> <module> <data> <replay folder> <output folder>
#                 <sample stage> <moves folder> <replay_shots>
set -u
host="$1"
module="$2"
data="$3"
source="$4"
out="$5"
stage="$6"
moves="$7"
shots="$8"
golden="$source/golden.trace"
display="$source/../fixtures/virtual_display/xvfb_run.sh"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir -p "$out"

fail() { echo "replay: $1"; exit 1; }

# What the run reads that the tools generate, in a fixed order.
digest=$( (cd "$stage" && find . -type f \( -name '*.xml' -o -name '*.plist' \) | LC_ALL=C sort | xargs sha256sum;
           cd "$moves" && find . -type f | LC_ALL=C sort | xargs sha256sum) | sha256sum | cut -c1-16)

# One run on a fresh copy of the data folder: the trace into $1.
run_once() {
  local run="$folder/$(basename "$1")"
  local copy="$run/data"
  # The host with its extensions, the Steam client stand-in and GL, and
  # the copy with the module and the script.
  bash "$source/stage_host.sh" "$host" "$run" "$module" "$data" "$source/whole_game.keys" ||
    fail "the host could not be staged"
  # The data folder's own settings: 1024 x 768, the game's heap.
  local output status
  output=$(cd "$copy" && SDL_AUDIODRIVER=dummy QVO_NO_DIALOGS=1 timeout 900 \
    bash "$display" 1024x768x24 "$run/bin/qvo_release" 2>&1)
  status=$?
  printf '%s\n' "$output" > "$1.log"
  { echo "digest $digest"; grep -oE 'REPLAY: .*' <<<"$output" | sed 's/^REPLAY: //'; } > "$1"
  [ "$status" -eq 0 ] || { tail -n 30 "$1.log"; fail "exit status $status, expected 0 (log: $1.log)"; }
  # The milestones' raw frames become pictures; the copy keeps the rest.
  local raw="$run/raw"
  rm -rf "$raw"
  mkdir -p "$raw"
  find "$copy" -maxdepth 1 -iname 'shot_*.rgba' -exec mv {} "$raw/" \;
  [ -n "$(ls "$raw")" ] || fail "no milestone frames written"
  "$shots" "$raw" "$1.shots" >/dev/null || fail "the milestone frames could not be turned into pictures"
  rm -rf "$raw"
  cp -r "$copy" "$1.data"
}

# The two runs side by side: each has its own copy, X server and host.
rm -rf "$out"/run1* "$out"/run2*
run_once "$out/run1.trace" > "$out/run1.result" 2>&1 &
first=$!
run_once "$out/run2.trace" > "$out/run2.result" 2>&1 &
second=$!
wait $first || { cat "$out/run1.result"; exit 1; }
wait $second || { cat "$out/run2.result"; exit 1; }
cmp -s "$out/run1.trace" "$out/run2.trace" || {
  diff "$out/run1.trace" "$out/run2.trace" | head -n 6
  fail "two runs traced apart"
}
trace="$out/run1.trace"

# ---- milestones (the golden aside) ----
order="preloader main_menu locations tracks loading run run_end tricks loading run run_end loading tracks locations main_menu options credits options main_menu shop shop_basket shop_basket+purchase shop_basket shop main_menu main_menu+quit_dialog"
squeezed=$(sed -n 's/^[0-9]* scene=\([^ ]*\) .*/\1/p' "$trace" | grep -vE '^(transition|other|none)$' | uniq | tr '\n' ' ')
[ "$squeezed" == "$order " ] || fail "screens in the order '$squeezed', expected '$order '"
grep -qE '^[0-9]+ quit$' "$trace" || fail "the game did not quit from its quit dialog"
grep -q ' music=menu.mp3 ' "$trace" || fail "the menu music was never asked for"
grep -q ' music=music_downtown.mp3 ' "$trace" || fail "the track's music was never asked for"
grep -q 'sounds=[^ ]*ui_click.wav' "$trace" || fail "no button clicked"

# The first run's help prompt before the wall: from its start at x 1450
# the world runs slowly; Right, not its key, leaves it waiting; at its end
# (x 1570) the run stands paused until Up answers it, and the jump clears
# the wall: the first run ends at the finish, without a death.
grep -qE '^1300 .* player=1570\.[0-9]+,428\.000 .* paused=1 end=-$' "$trace" ||
  fail "the run did not wait at the help prompt's end: $(grep '^1300 ' "$trace")"
grep -qE '^1401 .* paused=0 end=-$' "$trace" || fail "Up did not answer the help prompt: $(grep '^1401 ' "$trace")"
first_end=$(grep -m1 -oE ' end=[a-z]+$' "$trace")
[ "$first_end" == " end=finished" ] || fail "the first run ended with '$first_end', not at the finish"
# The trick: the flip in the trigger, counted.
grep -qE '^4265 .*sounds=trick_activate.wav ' "$trace" || fail "the trick was not done: $(grep '^4265 ' "$trace")"
# The pursuer stays behind the runner in every run.
behind=$(grep ' end=-$' "$trace" | awk -F'[ =,]' '{
  for (i = 1; i < NF; i++) { if ($i == "player") p = $(i + 1); if ($i == "bot") b = $(i + 1) }
  if (b != "-" && b + 0 >= p + 0) { print $1; exit } }')
[ -z "$behind" ] || fail "the pursuer was level with the runner at frame $behind"

# The profile's coins after each change: five coins (10 each) and the
# first track's reward, three coins and the second's, the blaster (200).
coins=$(sed -n 's/.* coins=\([0-9-]*\) .*/\1/p' "$trace" | uniq | tr '\n' ' ')
[ "$coins" == "0 10 20 30 40 50 350 360 370 380 680 480 " ] || fail "the coins went '$coins'"

# Each victory's result, as the end-of-run screen gets it:
#   completed, m:ss.hh, ms, points/of, tricks/of, bonuses/of, stars
# Worked by hand from the layout and the rules:
# - points are the bonus items' scores and the tricks' (coins count none):
#   track 1 has one bonus (50), track 2 a bonus (50) and a trick (100);
# - stars: track 1 ("story") is completed, its one bonus taken and its time
#   under 60 s; track 2 ("tricks") is completed, its trick done and its
#   points all reached: 3 each;
# - the time runs from the spawn at x 100 to the finish trigger at 5700
#   (track 1) and 4500 (track 2) at 176 units a second, a jump slower:
#   31.8 s and 25.0 s; on track 1 the help prompt's 120 units run slowed
#   (about 0.5 units a frame, 4 s in all): between 34 and 38 s, and 24
#   and 28 s;
# - ms is whole frames x 16.66666603088379 truncated, and the shown time
#   its split (seconds modulo 60, minutes, hundredths).
check_result() {  # <n> <expected fields but the time> <least ms> <most ms>
  local line fields
  line=$(grep ' result=' "$trace" | sed -n "${1}p")
  fields=$(sed -n 's/.* result=\([^ ]*\).*/\1/p' <<<"$line")
  [ -n "$fields" ] || fail "no result for victory $1"
  awk -F, -v want="$2" -v least="$3" -v most="$4" '{
    split($2, t, "[:.]"); ms = $3
    frames = int(ms / 16.66666603088379) + 1
    exact = int(frames * 16.66666603088379) == ms || int((frames - 1) * 16.66666603088379) == ms
    split_ok = t[1] == int(ms / 60000) && t[2] == int(ms / 1000) % 60 && t[3] == int(ms / 10) % 100
    rest = $1 "," $4 "," $5 "," $6 "," $7
    if (rest != want || !exact || !split_ok || ms < least || ms > most) exit 1 }' <<<"$fields" ||
    fail "victory $1's result $fields, expected $2 (completed,points,tricks,bonuses,stars) in $3-$4 ms"
}
check_result 1 "1,50/50,0/0,1/1,3" 34000 38000
check_result 2 "1,150/150,1/1,1/1,3" 24000 28000

# The achievements: in the trace, the achievements' file and the Steam
# client stand-in's store. "Hypnotic" once, from the credits.
reached=$(sed -n 's/.* ach=\([^ ]\+\).*/\1/p' "$trace" | tr '\n' ',')
[ "$reached" == "DOWNTOWN_4,Pure,Flash,DOWNTOWN_1,DOWNTOWN_2,Hypnotic," ] || fail "achievements reached: $reached"
saved=$(find "$trace.data" -ipath '*/saves/ach.sou' | head -n 1)
[ "$(sed -n 's/.*value="\([^"]*\)".*/\1/p' "$saved" | tr '\n' ',')" == "$reached" ] ||
  fail "./Saves/ach.sou holds $(tr -d '\n\t' <"$saved")"
steam=$(sed -n 's/.*Name="\([^"]*\)" Achieved="true".*/\1/p' "$trace.data/steam_client.xml" | LC_ALL=C sort | tr '\n' ',')
# The counted groups' first steps come with the runs (the metres run) and
# the purchase (coins spent).
[ "$steam" == "DISTANCE_RUNNER,DOWNTOWN_1,DOWNTOWN_2,DOWNTOWN_4,Flash,Hypnotic,MISER,Pure,RUNNER,SPRINTER," ] ||
  fail "the Steam client holds $steam"

# The saved record against the hand-checked fields: the sound 10 lower,
# 480 coins, both tracks' points, times and 3 stars, the free trick, one
# blaster, and the runs' statistics (8 coins, 2 bonuses, a trick, no death).
record=$(find "$trace.data" -ipath '*/saves/*.dat' | head -n 1)
[ -n "$record" ] || fail "no saved player record"
expected='VolSound="0.9"
<Coins Value="480" />
<Record TrackID="DOWNTOWN_STORY_01" Value="50" />
<Record TrackID="DOWNTOWN_STORY_02" Value="150" />
<Record TrackID="DOWNTOWN_STORY_01" Minutes="0" Seconds="35" Miliseconds="99" />
<Record TrackID="DOWNTOWN_STORY_02" Minutes="0" Seconds="25" Miliseconds="81" />
<Record TrackID="DOWNTOWN_STORY_01" Value="3" />
<Record TrackID="DOWNTOWN_STORY_02" Value="3" />
<Item ID="TRICK_FLIP" Count="1" />
<Item ID="GADGET_FORCEBLASTER" Count="1" />
<Coins Value="80" />
<Bonuses Value="2" />
<Tricks Value="1" />
<Deaths Value="0" />'
while IFS= read -r want; do
  grep -qF -- "$want" "$record" || fail "the saved record lacks '$want'"
done <<<"$expected"

# ---- the golden ----
if [ "${QVO_REPLAY_RECORD:-0}" == "1" ]; then
  cp "$trace" "$golden.new"
  fail "recorded $golden.new: review it against golden.trace and rename it"
fi
[ -f "$golden" ] || fail "no golden trace $golden (QVO_REPLAY_RECORD=1 records one for review)"
if ! cmp -s "$golden" "$trace"; then
  first=$(cmp "$golden" "$trace" 2>&1 | head -n 1)
  line=$(diff <(cat "$golden") "$trace" | head -n 4)
  fail "the trace differs from the golden: $first
$line"
fi
echo "replay: $(($(wc -l <"$trace") - 2)) frames equal the golden; screens: $squeezed; pictures in $trace.shots"
