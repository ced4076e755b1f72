#!/usr/bin/env bash
# The GL check module on the host under a virtual X server, with the
# host's libraries in the "GL" folder next to the executable.
#   run_gl_check.sh <host> <module> core
#  - quad: the layer makes its own EGL objects on the host's GL window and
#    reads back a textured quad where computed;
#  - fullscreen: full screen through the window extension brings GL events
#    0 and 1; after a yield the layer's size is the new one, a clear reads
#    back there and the textured quad made before draws the same picture.
#   run_gl_check.sh <host> <module> precompile <tool>
#  - precompile: compiling a shader runs the tool (which copies its input
#    to its output) on temporary files and writes "<folder>/<hash>.bin";
#    the temporary files are gone;
#  - precompile-missing: with no tool at the setting's path nothing is
#    written and the shader still compiles.
set -u
source "$(dirname "$0")/gl_check_common.sh"
group="$3"
tool="${4:-}"

# Temporary files of the precompile step would be left in ram://, the data
# folder.
no_leftovers() {
  local left
  left=$(cd "$folder/data" && ls -d source_* binary_* 2>/dev/null)
  [ -z "$left" ] || fail "$1: temporary files left: $left"
}

case "$group" in
  core)
    run quad
    [ "$status" -eq 0 ] || fail "quad: exit status $status, expected 0"
    expect "GLCHECK: quad: layer made its own context 1" "GLCHECK: quad 320x240 picture right" \
      "GLCHECK: quad: layer ended, initialised 0" "GLCHECK: quad done"

    run fullscreen
    [ "$status" -eq 0 ] || fail "fullscreen: exit status $status, expected 0"
    expect "GLCHECK: windowed 320x240 clear right" "GLCHECK: windowed picture right" \
      "GLCHECK: fullscreen events 1/1" "GLCHECK: fullscreen 1024x768 clear right" \
      "GLCHECK: fullscreen picture right" "GLCHECK: fullscreen done"
    echo "the module's GL layer drew on the host's GL window, windowed and in full screen"
    ;;
  precompile)
    cp "$tool" "$folder/bin/shader_copy_tool"
    settings() {
      printf 'PreCompileShaderBinaries = 1\nPreCompileShaderBinariesToolPath = %s\n' "$1"
      printf 'PreCompileShaderBinariesVertexArgs = -o <outputFile> <sourceFile>\n'
      printf 'PreCompileShaderBinariesPixelArgs = -o <outputFile> <sourceFile>\n'
      printf 'PreCompileShaderBinariesOutputDir = shaders\nPreCompileShaderBinariesFormat = 305441741\n'
    }
    run precompile "$(settings "$folder/bin/shader_copy_tool")"
    [ "$status" -eq 0 ] || fail "precompile: exit status $status, expected 0"
    expect "GLCHECK: precompile: shader compiled 1" "format and tool output" "GLCHECK: precompile done"
    no_leftovers precompile
    # The built-in quad's two shaders and the mode's own.
    count=$(ls "$folder/data/shaders"/*.bin 2>/dev/null | wc -l)
    [ "$count" -eq 3 ] || fail "precompile: $count binary files in shaders/, expected 3"

    rm -rf "$folder/data/shaders"
    run precompile-missing "$(settings "$folder/bin/no_such_tool")"
    [ "$status" -eq 0 ] || fail "precompile-missing: exit status $status, expected 0"
    expect "GLCHECK: precompile: shader compiled 1" "GLCHECK: precompile without its tool wrote nothing" \
      "GLCHECK: precompile-missing done"
    no_leftovers precompile-missing
    [ ! -e "$folder/data/shaders" ] || fail "precompile-missing: the binary folder was made"
    echo "the precompile step wrote binary files with its tool, and nothing without it"
    ;;
  *)
    echo "no group $group"
    exit 2
    ;;
esac
