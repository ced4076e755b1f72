#!/usr/bin/env bash
# The player check module on the real host in a fresh data folder: the
# first start writes the profile index and DemoUser's record exactly as
# their formats say; then the module adds a coin every frame while the host
# is killed with SIGKILL at 20 random moments: every start after a kill
# loads a whole record with no fewer coins than the start before; finally a
# quit right after a coin finds that coin on disk.
set -u
host="$1"
module="$2"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$module" "$folder/player_check.q86"
printf '[QVO]\nSysStackSize = 0x40000\n' > "$folder/qvo.ycf"
log="$folder/out.log"

fail() { echo "$1"; echo "output was:"; cat "$log"; exit 1; }
run() { (cd "$folder" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 "$host" >"$log" 2>&1); }
loaded() { sed -n 's/.*PLAYERCHECK: loaded coins \([0-9-]*\).*/\1/p' "$log" | head -1; }

touch "$folder/golden.txt"
run || fail "the first start ended with status $?"
rm "$folder/golden.txt"
grep -qF "PLAYERCHECK: started" "$log" || fail "the first start did not finish"
# The host folds path names to lower case.
index="$folder/saves/colgen.rao"
record="$folder/saves/713127305.dat"
expected_index=$(printf '<?xml version="1.0"?>\n<ActiveUser Name="DemoUser" />\n<User Name="DemoUser" File="713127305" />')
[ "$(cat "$index" 2>/dev/null)" == "$expected_index" ] || fail "the index is not the first start's: $(cat "$index" 2>&1)"
expected_record=$(printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<Root Version="5">' \
  '	<User Name="DemoUser">' \
  '		<Settings VolMusic="1" VolSound="1" MuteMusic="false" MuteSound="false" CurrentLocal="-10" SteamLocal="-1" ShowRating="false" />' \
  '		<GameStats>' '			<Rating Value="0" />' '			<Coins Value="0" />' '			<PointsRecord />' \
  '			<TimeRecord />' '			<StarsRecord />' '			<QuestRecord />' '		</GameStats>' '		<ShopData />' \
  '		<Statistics>' '			<Distance Value="0" />' '			<Jumps Value="0" />' '			<Slides Value="0" />' \
  '			<Bonuses Value="0" />' '			<Coins Value="0" />' '			<Tricks Value="0" />' '			<Deaths Value="0" />' \
  '			<DeathsFromHunter Value="0" />' '			<KilledHunter Value="0" />' '			<GlassBroken Value="0" />' \
  '			<SpendMoney Value="0" />' '			<DeathBoneBreak Value="0" />' '		</Statistics>' '		<GadgetsData />' \
  '		<ClothesData />' '	</User>' '</Root>')
[ "$(cat "$record" 2>/dev/null)" == "$expected_record" ] || fail "the record is not the first start's: $(cat "$record" 2>&1)"

previous=0
for kill_number in $(seq 1 20); do
  # The log is emptied here, not by the start's own redirection, which may
  # come after the first look below and let it read the last start's line.
  : >"$log"
  (cd "$folder" && exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$host" >>"$log" 2>&1) &
  pid=$!
  # A start on a busy machine can take seconds: wait for its line as long
  # as the host lives, up to a minute.
  for _ in $(seq 1 6000); do
    grep -qF "PLAYERCHECK: loaded" "$log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  coins=$(loaded)
  [ -n "$coins" ] || { kill -9 "$pid"; fail "start $kill_number loaded no record"; }
  [ "$coins" -ge "$previous" ] || { kill -9 "$pid"; fail "start $kill_number loaded $coins coins, fewer than $previous"; }
  [ "$kill_number" -eq 1 ] || [ "$coins" -gt 0 ] || { kill -9 "$pid"; fail "start $kill_number fell back to the defaults"; }
  previous=$coins
  sleep "0.$(( RANDOM % 40 + 5 ))"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null
done

touch "$folder/quit.txt"
run || fail "the quitting run ended with status $?"
coins=$(loaded)
[ "$coins" -ge "$previous" ] || fail "the last start loaded $coins coins, fewer than $previous"
after=$(sed -n 's/.*PLAYERCHECK: quit with \([0-9]*\) coins.*/\1/p' "$log")
[ "$after" == "$((coins + 1))" ] || fail "the quit reported '$after' coins"
grep -qF "<Coins Value=\"$after\" />" "$record" || fail "the coin added before the quit is not on disk: $(cat "$record")"
echo "every start after 20 kills loaded a whole record ($previous coins at the last kill); the quit kept coin $after ($(sed -n 's/.*quit with [0-9]* coins (\(.*\) writer).*/\1/p' "$log") writer)"
