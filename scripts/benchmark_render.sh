#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The render benchmark: plughost render of large IFF pictures against ffmpeg (`ffmpeg -i F
# out.png`) and netpbm (`ilbmtoppm | pnmtopng`, of the ILBMs) on the same files: wall time, peak
# memory (the largest resident set of the run's processes) and the PNG's size, one line each,
# then for each form plughost's time and size as ratios to the others'; then a FORM DEEP, a
# 16384 x 16384 picture (which ffmpeg refuses) and a 52-byte file that claims 65535 x 65535
# pixels. The pictures are made in build/bench/render.
#   benchmark_render.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/requirements.sh bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target plughost make_render_pictures >/dev/null
work=build/bench/render
mkdir -p "$work"
build/bench/bin/make_render_pictures "$work"
plughost=build/bench/bin/plughost
seconds=0 kib=0 bytes=0
measure() {  # WHAT PNG COMMAND: one line of wall time, peak memory and the PNG's size
  local what=$1 png=$2
  shift 2
  rm -f "$png"
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || true
  # A command that fails has a line of its own before the figures.
  read -r seconds kib < <(tail -n 1 "$work/time")
  bytes=$(stat -c %s "$png" 2>/dev/null || echo 0)
  printf '%-38s %7s s %8s MiB %10s bytes\n' "$what" "$seconds" "$(awk "BEGIN { printf \"%.1f\", $kib / 1024 }")" "$bytes"
}
ratio() { awk "BEGIN { if ($2 > 0) printf \"%.2f\", $1 / $2; else print \"-\" }"; }
echo "$(uname -m), $(nproc) processors; ffmpeg $(dpkg-query -W -f='${Version}' ffmpeg 2>/dev/null), netpbm $(dpkg-query -W -f='${Version}' netpbm 2>/dev/null)"
summary=""
for picture in indexed-4000 ehb-4000 ham6-4000 ham8-4000 deep24-4000; do
  measure "plughost render $picture" "$work/$picture.png" "$plughost" render "$work/$picture.iff" -o "$work/$picture.png"
  ours_time=$seconds ours_size=$bytes
  measure "ffmpeg $picture" "$work/$picture-ffmpeg.png" ffmpeg -v error -y -i "$work/$picture.iff" "$work/$picture-ffmpeg.png"
  ffmpeg_time=$seconds ffmpeg_size=$bytes
  measure "ilbmtoppm | pnmtopng $picture" "$work/$picture-netpbm.png" \
    bash -c "ilbmtoppm '$work/$picture.iff' 2>/dev/null | pnmtopng > '$work/$picture-netpbm.png'"
  summary+=$(printf '%-14s time %5s of ffmpeg, %5s of netpbm; size %5s of ffmpeg, %5s of netpbm' "$picture" \
    "$(ratio "$ours_time" "$ffmpeg_time")" "$(ratio "$ours_time" "$seconds")" \
    "$(ratio "$ours_size" "$ffmpeg_size")" "$(ratio "$ours_size" "$bytes")")$'\n'
done
measure "plughost render tvpaint-4000 (DEEP)" "$work/tvpaint-4000.png" "$plughost" render "$work/tvpaint-4000.iff" -o "$work/tvpaint-4000.png"
ours_time=$seconds ours_size=$bytes
measure "ffmpeg tvpaint-4000 (DEEP)" "$work/tvpaint-4000-ffmpeg.png" ffmpeg -v error -y -i "$work/tvpaint-4000.iff" "$work/tvpaint-4000-ffmpeg.png"
summary+=$(printf '%-14s time %5s of ffmpeg; size %5s of ffmpeg' tvpaint-4000 "$(ratio "$ours_time" "$seconds")" \
  "$(ratio "$ours_size" "$bytes")")$'\n'
measure "plughost render indexed-16384" "$work/indexed-16384.png" "$plughost" render "$work/indexed-16384.iff" -o "$work/indexed-16384.png"
measure "ffmpeg indexed-16384" "$work/indexed-16384-ffmpeg.png" ffmpeg -v error -y -i "$work/indexed-16384.iff" "$work/indexed-16384-ffmpeg.png"
measure "plughost render claim-65535 (refused)" "$work/claim.png" "$plughost" render "$work/claim-65535.iff" -o "$work/claim.png"
sed "s/^/  /" "$work/stderr"
echo "plughost's share:"
printf '%s' "$summary"
