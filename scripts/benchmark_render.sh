#!/usr/bin/env bash
# The render benchmark: plughost render of large IFF pictures against netpbm's
# `ilbmtoppm | pnmtopng` of the same files, wall time and peak memory (the largest resident set
# of the run's processes), one line each; then a 16384 x 16384 picture and a 52-byte file that
# claims 65535 x 65535 pixels, plughost alone. The pictures are made in build/bench/render.
#   benchmark_render.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/requirements.sh test
cmake --preset bench >/dev/null
cmake --build --preset bench --target plughost make_render_pictures >/dev/null
work=build/bench/render
mkdir -p "$work"
build/bench/bin/make_render_pictures "$work"
plughost=build/bench/bin/plughost
measure() {  # WHAT COMMAND: one line of wall time and peak memory
  local what=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || true
  # A command that fails has a line of its own before the figures.
  read -r seconds kib < <(tail -n 1 "$work/time")
  printf '%-40s %8s s %8s MiB\n' "$what" "$seconds" "$(awk "BEGIN { printf \"%.1f\", $kib / 1024 }")"
}
echo "$(uname -m), $(nproc) processors; netpbm $(dpkg-query -W -f='${Version}' netpbm 2>/dev/null)"
for picture in indexed-4000 ham8-4000 deep24-4000; do
  measure "plughost render $picture" "$plughost" render "$work/$picture.iff" -o "$work/$picture.png"
  measure "ilbmtoppm | pnmtopng $picture" bash -c "ilbmtoppm '$work/$picture.iff' 2>/dev/null | pnmtopng > '$work/$picture-netpbm.png'"
done
measure "plughost render indexed-16384" "$plughost" render "$work/indexed-16384.iff" -o "$work/indexed-16384.png"
measure "plughost render claim-65535 (refused)" "$plughost" render "$work/claim-65535.iff" -o "$work/claim.png"
sed "s/^/  /" "$work/stderr"
