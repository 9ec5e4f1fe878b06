#!/usr/bin/env bash
# `torvelle-cli scramble` writing PNG files against vips (libvips-tools) copying a file of the
# same pixels, in the same run, every command taking its turn in each round:
#   - scramble -n 1000 of a 2048 x 2048 photo-like 8-bit RGB PNG, against `vips copy` of the
#     scrambled file (vips reads it with libspng and writes it with libpng and zlib as it does by
#     default: no filter, level 6), whose pixels are checked to be the same;
#   - the same at 16 bits a channel;
#   - scramble -n 1 of a 4032 x 3024 JPEG photo (quality 90) to PNG, against
#     `vips copy photo.jpg out.png`, which writes the photo as it is;
# each row as ratios to vips of the median time, of the largest peak memory and of the file
# written (targets: at most 1.00 each). Both write the same file in each round; scramble syncs
# it to the disk, vips does not.
#   against_vips.sh [path/to/torvelle-cli] [rounds]
set -euo pipefail
cli=${1:-build/cli/torvelle-cli}
rounds=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)

[ -x "$cli" ] || { echo "no torvelle-cli at $cli" >&2; exit 1; }
"$here/../../scripts/setup.sh" "$here/../../scripts/packages-bench.txt"
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package time)" >&2; exit 1; }
command -v vips >/dev/null || { echo "vips is needed (Debian package libvips-tools)" >&2; exit 1; }
command -v convert >/dev/null || { echo "ImageMagick is needed (imagemagick)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=rounds.sh
. "$here/rounds.sh"

# A cloud of many colours, smoothed as a lens would: pixels like a photograph's.
photo() { # SIZE OPTIONS... OUT
    local size=$1
    shift
    convert -seed 7 -size "$size" plasma:fractal -blur 0x1 "$@"
}
photo 2048x2048 -depth 8 -strip -define png:color-type=2 "png:$work/photo8.png"
photo 2048x2048 -depth 16 -strip -define png:color-type=2 "png:$work/photo16.png"
photo 4032x3024 -quality 90 "$work/photo.jpg"

for depth in 8 16; do
    "$cli" scramble -n 1000 "$work/photo$depth.png" "$work/scrambled$depth.png"
    vips copy "$work/scrambled$depth.png" "$work/vips$depth.png"
    [ "$(compare -metric AE "$work/scrambled$depth.png" "$work/vips$depth.png" null: 2>&1)" = 0 ] ||
        { echo "vips does not copy the pixels of the scrambled $depth-bit file" >&2; exit 1; }
done

for _ in $(seq "$rounds"); do
    for depth in 8 16; do
        run "ours$depth" "$cli" scramble -n 1000 "$work/photo$depth.png" "$work/ours$depth.png"
        run "vips$depth" vips copy "$work/scrambled$depth.png" "$work/vips$depth.png"
    done
    run oursjpeg "$cli" scramble -n 1 "$work/photo.jpg" "$work/oursjpeg.png"
    run vipsjpeg vips copy "$work/photo.jpg" "$work/vipsjpeg.png"
done

# versus NAME LABEL: torvelle-cli's run NAME against vips's, and their files.
versus() {
    local name=$1 label=$2
    local ours vips ourskib vipskib oursbytes vipsbytes
    ours=$(median "$work/ours$name.s")
    vips=$(median "$work/vips$name.s")
    ourskib=$(most "$work/ours$name.kib")
    vipskib=$(most "$work/vips$name.kib")
    oursbytes=$(stat -c %s "$work/ours$name.png")
    vipsbytes=$(stat -c %s "$work/vips$name.png")
    echo "$label"
    awk -v o="$ours" -v v="$vips" -v ok="$ourskib" -v vk="$vipskib" -v ob="$oursbytes" \
        -v vb="$vipsbytes" 'BEGIN {
        printf "  torvelle-cli %8.3f s %8.1f MiB %10d bytes\n", o, ok / 1024, ob
        printf "  vips copy    %8.3f s %8.1f MiB %10d bytes\n", v, vk / 1024, vb
        printf "  ratios: time %.2fx, peak memory %.2fx, file %.3fx\n", o / v, ok / vk, ob / vb }'
}

echo "torvelle-cli against vips $(vips --version | sed 's/^vips-//'), medians of $rounds rounds"
versus 8 "scramble -n 1000, 2048 x 2048 8-bit RGB PNG (vips copies the scrambled file)"
versus 16 "scramble -n 1000, 2048 x 2048 16-bit RGB PNG (vips copies the scrambled file)"
versus jpeg "scramble -n 1, 4032 x 3024 JPEG to PNG (vips copies the photo as it is)"
echo "targets: at most 1.00x vips in time, memory and file"
