#!/usr/bin/env bash
# The smoke scene in the GL check module on the host under a virtual X
# server, its files written by smoke_data and packed by the dz packer into
# an archive the settings mount: a colour layer, a batch of four tiles and
# a sprite of a turned frame from a format-3 sheet, a bitmap-font label, a
# TrueType label and a menu with a sprite item and a font item. The probe
# node drawn last says what it read back at the third frame; every probe
# must be right on every frame until the module, a few frames later, asks
# the host to quit, and the host exits 0.
#   run_scene_smoke.sh <host> <module> <smoke_data> <dzpack> <font.ttf>
set -u
source "$(dirname "$0")/gl_check_common.sh"
smoke_data="$3"
dzpack="$4"
font="$5"

"$smoke_data" "$folder/files" "$font" || fail "smoke_data failed"
"$dzpack" "$folder/data/smoke.dz" "$folder/files" >/dev/null || fail "dzpack failed"
rm -rf "$folder/files"

# The view's start and the first frame's programs take a second or more on
# a software GL, many on a busy machine: the quit timer (AutoStop) only
# ends a run that never draws its frames.
run smoke "" "AutoStop = 100000" "$(printf '[dz]\nautoload = smoke.dz')"
[ "$status" -eq 0 ] || fail "smoke: exit status $status, expected 0"
probes=$(grep -c "^GLCHECK: smoke: .*: right$" <<<"$output")
[ "$probes" -ge 17 ] || fail "smoke: $probes probes right, expected 17 or more"
grep -qF ": WRONG" <<<"$output" && fail "smoke: a probe read back wrong"
for probe in "red tile" "turned frame, left half" "glyph 5" "true type label" "beside the true type label" \
  "sprite item" "font item"; do
  grep -q "^GLCHECK: smoke: $probe: .*: right$" <<<"$output" || fail "smoke: no right probe '$probe'"
done
expect "GLCHECK: smoke: run returned -1" "GLCHECK: smoke done"
grep -qE "GLCHECK: smoke: [0-9]+ frames, 0 wrong, 0 activations" <<<"$output" || fail "smoke: frames drawn wrong"
echo "the smoke scene drew every node where its layout puts it, from a dz archive, on the host's GL window"
