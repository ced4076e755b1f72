#!/usr/bin/env bash
# `make run`'s script serves the graphics pack at the data folder's
# ContentPackUrl for the game's life: a stand-in host fetches the URL the
# game would ask for and compares it with the pack; once the game has
# ended (by itself, or through Ctrl-C on the whole process group) nothing
# listens on the port any more. The host's exit status is the script's.
#   run_game_serves_pack.sh <project root> <pack>
set -u
root="$1"
pack="$2"
folder=$(mktemp -d)
holder=""
trap 'rm -rf "$folder"; [ -n "$holder" ] && kill "$holder" 2>/dev/null' EXIT
fail() { echo "FAIL: $*"; [ -f "$folder/host.txt" ] && cat "$folder/host.txt"; exit 1; }

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$folder/build/bin" "$folder/build/sample" "$folder/data"
cp "$pack" "$folder/build/sample/"
name=$(basename "$pack")
printf '[MySettings]\nContentPackUrl = "http://127.0.0.1:%s"\n' "$port" > "$folder/data/app.ycf"

# The stand-in host: run in the data folder, it fetches the pack as the
# game would, then waits for a signal when asked to, and exits with 7.
cat > "$folder/build/bin/qvo_release" <<EOF
#!/usr/bin/env bash
[ "\$(pwd)" = "$folder/data" ] || { echo "started in \$(pwd)"; exit 3; }
[ -e "$folder/nofetch" ] && exit 7
python3 - <<'PY' || exit 4
import urllib.request
body = urllib.request.urlopen("http://127.0.0.1:$port/$name", timeout=60).read()
open("$folder/fetched.dz", "wb").write(body)
PY
if [ -e "$folder/wait" ]; then
  trap 'echo interrupted; exit 7' INT
  touch "$folder/waiting"
  while :; do sleep 0.1; done
fi
exit 7
EOF
chmod +x "$folder/build/bin/qvo_release"

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
# Waits for a command to succeed, a minute at most: a loaded machine may
# take many seconds to start a program or end it.
within_a_minute() {
  local until=$((SECONDS + 60))
  until "$@"; do
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.1
  done
}

# The game ends by itself.
DISPLAY=:99 bash "$root/tools/run_game.sh" "$folder/build" "$folder/data" > "$folder/host.txt" 2>&1
status=$?
[ "$status" -eq 7 ] || fail "exit status $status, expected the host's 7"
cmp -s "$pack" "$folder/fetched.dz" || fail "the URL did not serve the pack"
listening && fail "the server outlived the game"

# Ctrl-C: the terminal interrupts the whole foreground process group.
rm -f "$folder/fetched.dz"
touch "$folder/wait"
# A background job of a script starts with SIGINT ignored: the script is
# started in a session of its own with the default disposition, as a
# terminal's foreground job would be.
DISPLAY=:99 python3 -c '
import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.setsid()
os.execvp("bash", ["bash"] + sys.argv[1:])' "$root/tools/run_game.sh" "$folder/build" "$folder/data" \
  > "$folder/host.txt" 2>&1 &
script=$!
within_a_minute test -e "$folder/waiting" || fail "the stand-in host did not start"
cmp -s "$pack" "$folder/fetched.dz" || fail "the URL did not serve the pack"
kill -INT -- "-$script"
within_a_minute eval '! kill -0 "$script" 2>/dev/null' || { kill -KILL -- "-$script"; fail "the script did not end on Ctrl-C"; }
grep -q interrupted "$folder/host.txt" || fail "the host did not see the interrupt"
listening && fail "the server outlived the game after Ctrl-C"

# A port that is taken: the game still runs, and the terminal says why
# there is no pack.
rm -f "$folder/wait" "$folder/waiting"
touch "$folder/nofetch"
python3 -c "
import socket, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('127.0.0.1', $port)); s.listen(1)
open('$folder/taken', 'w').close(); time.sleep(600)" &
holder=$!
within_a_minute test -e "$folder/taken" || fail "the port could not be taken"
DISPLAY=:99 bash "$root/tools/run_game.sh" "$folder/build" "$folder/data" > "$folder/host.txt" 2>&1
kill "$holder" 2>/dev/null
grep -q "the graphics pack is not served: port $port is taken" "$folder/host.txt" || fail "the taken port was not told"
echo "the pack was served at the configured URL for the game's life, and not after it (Ctrl-C included)"
