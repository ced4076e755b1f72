# Sourced by the scripts that run the probe module, with the host and the
# module as their first two arguments: `host`, `module`, a temporary `root`
# removed at exit, `output` and `fail` (which shows it).
# `probe_folder <folder> <mode> [qvo.ycf lines]` makes a data folder with
# the probe set to run <mode>: its qvo.ycf gives SysStackSize (0x40000, or
# `stack_size` when set) in section QVO, then the lines given.
host="$1"
module="$2"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

output=""
fail() { echo "$1"; echo "output was:"; echo "$output"; exit 1; }

probe_folder() {
  mkdir -p "$1"
  cp "$module" "$1/probe.q86"
  printf '[QVO]\nSysStackSize = %s\n' "${stack_size:-0x40000}" > "$1/qvo.ycf"
  [ -n "${3:-}" ] && printf '%s\n' "$3" >> "$1/qvo.ycf"
  printf '[commandline]\nargv[1] = %s\n' "$2" > "$1/app.ycf"
}
