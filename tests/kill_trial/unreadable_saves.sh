#!/bin/bash
# Player files on the real host and file system that the player cannot
# read (owned by root with mode 0600, as a start under sudo with umask 077
# leaves them) and a saves folder that cannot be listed: after a start and
# a start that saves, they are byte for byte as before, no record file is
# made that the unreadable index might not name, standard error
# (the player's terminal, not the debug output's log) names them once per
# start, and the game loads what it could read. A damaged record is set
# aside and the player told.
#
#   unreadable_saves.sh <host> <trial module>
#
# The game runs as the user nobody; root ignores file modes. Without root or
# setpriv the test is skipped (status 77).
set -u
host=$(realpath "$1") module=$(realpath "$2")
# shellcheck source=../host/wait_common.sh
. "$(dirname "$0")/../host/wait_common.sh"
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
  echo "skipped: needs root and setpriv to run the game as another user"
  exit 77
fi
work=$(mktemp -d /tmp/unreadable_saves.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
failed=0

# start <folder> <check|run>: one start as nobody; a check ends by itself,
# a run is killed once it has done two operations (saves among them). Its
# standard error goes to <folder>/said.txt, and its debug output (the
# module's lines) to <folder>/debug_output.log.
start() {
  echo "0 $2" >"$1/trial.txt"
  rm -f "$1/debug_output.log"
  (cd "$1" && exec env -u QVO_DEBUG_OUTPUT SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$host" 2>"$1/said.txt" >/dev/null) &
  local pid=$!
  if [ "$2" = run ]; then
    wait_for_line "$1/debug_output.log" "KT done 2" "$pid" || echo "the run in $1 did no two operations"
  else
    wait_for_end "$pid" || echo "the check in $1 did not end"
  fi
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# records <folder>: the file numbers of the records in its saves folder,
# copies included (listed as root, who lists a folder the game cannot).
records() { ls "$1/saves" | sed -n 's/^\([0-9]*\)\.dat.*/\1/p' | sort -u | tr '\n' ' '; }

# make_folder <folder>: a data folder whose DemoUser holds 777 coins in its
# record and 700 in the record's backup.
make_folder() {
  local folder=$1
  mkdir -p "$folder/saves"
  cp "$module" "$folder/kill_trial.q86"
  printf '[QVO]\nSysStackSize = 0x40000\n' >"$folder/qvo.ycf"
  printf '<?xml version="1.0"?>\n<ActiveUser Name="DemoUser" />\n<User Name="DemoUser" File="713127305" />\n' \
    >"$folder/saves/colgen.rao"
  cp "$folder/saves/colgen.rao" "$folder/saves/colgen.rao.bak"
  for coins in 777 700; do
    printf '<?xml version="1.0"?>\n<Root Version="5"><User Name="DemoUser"><GameStats><Coins Value="%s"/></GameStats></User></Root>\n' \
      "$coins" >"$folder/saves/713127305.dat$([ "$coins" = 700 ] && echo .bak)"
  done
  chown -R nobody:nogroup "$folder"
}

# trial <name> <setup run in the saves folder> <line said> <state loaded> <files kept...>
trial() {
  local name=$1 setup=$2 said=$3 loaded=$4
  shift 4
  local folder=$work/$name
  make_folder "$folder"
  (cd "$folder/saves" && eval "$setup")
  local sums records
  sums=$(cd "$folder/saves" && md5sum "$@")
  records=$(records "$folder")

  local first second first_log
  start "$folder" check
  first=$(cat "$folder/said.txt") first_log=$(cat "$folder/debug_output.log" 2>/dev/null)
  start "$folder" run
  second=$(cat "$folder/said.txt")
  local problems=""
  [ "$(grep -cF "$said" <<<"$first")" = 1 ] || problems+=" the first start did not say it once on standard error;"
  [ "$(grep -cF "$said" <<<"$second")" = 1 ] || problems+=" the second start did not say it once on standard error;"
  grep -qF "KT loaded $loaded" <<<"$first_log" || problems+=" the first start did not load $loaded;"
  (cd "$folder/saves" && md5sum --check --quiet <<<"$sums") || problems+=" a kept file changed;"
  # A profile added while the index is kept as it is plays unsaved.
  if [[ " $* " == *" colgen.rao "* ]]; then
    [ "$(records "$folder")" = "$records" ] || problems+=" a record file was made: $(records "$folder");"
  fi
  if [ -n "$problems" ]; then
    echo "FAIL $name:$problems"
    echo "--- first start's standard error:"; echo "$first"; echo "--- its debug output:"; echo "$first_log"
    echo "--- second start's standard error:"; echo "$second"
    failed=1
  else
    echo "ok   $name"
  fi
}

trial record 'chown root:root 713127305.dat && chmod 600 713127305.dat' \
  "Cannot read ./Saves/713127305.dat" "active=DemoUser;profiles=DemoUser:700:0" 713127305.dat 713127305.dat.bak
trial index 'chown root:root colgen.rao && chmod 600 colgen.rao' \
  "Cannot read ./Saves/colgen.rao" "active=DemoUser;profiles=DemoUser:777:0" colgen.rao colgen.rao.bak
# A first start leaves the index's copy naming no active profile.
trial index-first-copy \
  'chown root:root colgen.rao && chmod 600 colgen.rao && printf "<?xml version=\"1.0\"?>\n<ActiveUser Name=\"\" />\n" >colgen.rao.bak' \
  "Cannot read ./Saves/colgen.rao" "active=DemoUser;profiles=DemoUser:777:0" colgen.rao colgen.rao.bak
trial folder 'chmod 0300 .' \
  "Cannot list ./Saves/" "active=DemoUser;profiles=DemoUser:777:0" colgen.rao colgen.rao.bak 713127305.dat \
  713127305.dat.bak

# A damaged record is no unreadable one: it is set aside, the game goes on
# from its backup, and the player is told so by the start that finds it.
folder=$work/damaged
make_folder "$folder"
printf '<?xml version="1.0"?>\n<Root Vers' >"$folder/saves/713127305.dat"
start "$folder" check
said="./Saves/713127305.dat is damaged: it is kept as ./Saves/713127305.dat.damaged, and the game goes on from its"
said+=" last whole copy, ./Saves/713127305.dat.bak"
if [ "$(grep -cxF "$said" "$folder/said.txt")" = 1 ] &&
  grep -qF "KT loaded active=DemoUser;profiles=DemoUser:700:0" "$folder/debug_output.log"; then
  echo "ok   damaged"
else
  echo "FAIL damaged: not told once on standard error, or the backup not loaded"
  echo "--- standard error:"; cat "$folder/said.txt"; echo "--- debug output:"; cat "$folder/debug_output.log"
  failed=1
fi
exit $failed
