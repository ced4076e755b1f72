#!/usr/bin/env bash
# `make run`'s game: the host started in the data folder (under a virtual X
# server when there is no display), with the downloadable graphics pack
# served for as long as the game runs, so that the location that needs it
# downloads, installs and plays out of the box.
#   run_game.sh <build folder> <data folder>
# The pack, <build>/sample/<name>.dz, is served by Python's http.server on
# the loopback address and port of the ContentPackUrl setting in the data
# folder's app.ycf (a URL on another machine is left alone). The server's
# own log is <build>/pack_server.log; it ends with the game, also when the
# game ends through Ctrl-C. The exit status is the host's.
set -u
build=$(cd "$1" && pwd)
data=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
host="$build/bin/qvo_release"

server=""
stop_server() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=""
  fi
}
trap stop_server EXIT
# Ctrl-C reaches the game too, which closes as by its close button; the
# script waits for it and then ends with the server.
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# "http://127.0.0.1:8765" -> 127.0.0.1 8765; the setting may be quoted.
url=$(sed -n 's/^[[:space:]]*ContentPackUrl[[:space:]]*=[[:space:]]*"\{0,1\}\([^"[:space:]]*\)"\{0,1\}.*/\1/p' \
  "$data/app.ycf" 2>/dev/null | head -n 1)
address=$(sed -n 's|^http://\([^/:]*\):\([0-9][0-9]*\)/\{0,1\}$|\1 \2|p' <<<"$url")
read -r bind port <<<"$address"
case "${bind:-}" in
  127.0.0.1 | localhost)
    python3 -u -m http.server --bind 127.0.0.1 --directory "$build/sample" "$port" \
      >"$build/pack_server.log" 2>&1 </dev/null &
    server=$!
    # Ready once it says it serves; gone at once when the port is taken.
    for _ in $(seq 1 100); do
      grep -q "^Serving HTTP" "$build/pack_server.log" 2>/dev/null && break
      if ! kill -0 "$server" 2>/dev/null; then
        wait "$server" 2>/dev/null
        server=""
        echo "run: the graphics pack is not served: port $port is taken (see $build/pack_server.log)" >&2
        break
      fi
      sleep 0.1
    done
    ;;
  *)
    [ -n "$url" ] && echo "run: $url is not on this machine; the graphics pack is not served" >&2
    ;;
esac

cd "$data"
if [ -n "${DISPLAY:-}" ]; then
  "$host"
else
  QVO_NO_DIALOGS=1 bash "$root/tests/fixtures/virtual_display/xvfb_run.sh" 1280x1024x24 "$host"
fi
status=$?
stop_server
exit "$status"
