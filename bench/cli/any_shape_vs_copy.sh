#!/usr/bin/env bash
# What `torvelle-cli scramble` costs on a phone photograph's shape, 4032 x 3024 at 24 bits (not
# square: the map walks its cycles), against copying the file with `dd bs=4M conv=fsync` in the
# same run, every command taking its turn in each round:
#   - `scramble -n 1`, `-n 1000` and `-n 1000000000000000000`, as ratios to the synced copy
#     (targets: 1000 and 10^18 within 1.2x of each other, each at most 4x the copy);
#   - their peak memory as a ratio to the file's size (target: at most 3.5x);
#   - `unscramble` of the 10^18 result, checked to give the input back;
# then the time `period 4032 3024` takes. Times are medians of the rounds.
#   any_shape_vs_copy.sh [path/to/torvelle-cli] [rounds]
set -euo pipefail
cli=${1:-build/cli/torvelle-cli}
rounds=${2:-5}

[ -x "$cli" ] || { echo "no torvelle-cli at $cli" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package time)" >&2; exit 1; }
command -v convert >/dev/null || { echo "ImageMagick's convert is needed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=rounds.sh
. "$(dirname "$0")/rounds.sh"

in=$work/in.bmp
convert -size 4032x3024 xc: +noise Random -type truecolor "BMP3:$in"
bytes=$(stat -c %s "$in")

"$cli" scramble -n 1000000000000000000 "$in" "$work/far.bmp"
"$cli" unscramble -n 1000000000000000000 "$work/far.bmp" "$work/back.bmp"
cmp -s "$in" "$work/back.bmp" || { echo "unscramble did not give the input back" >&2; exit 1; }

for _ in $(seq "$rounds"); do
    run dd dd if="$in" of="$work/copy.bmp" bs=4M conv=fsync status=none
    run n1 "$cli" scramble -n 1 "$in" "$work/out.bmp"
    run n1000 "$cli" scramble -n 1000 "$in" "$work/out.bmp"
    run n1e18 "$cli" scramble -n 1000000000000000000 "$in" "$work/out.bmp"
    run period "$cli" period 4032 3024
done

floor=$(median "$work/dd.s")
echo "4032 x 3024 24-bit BMP, $bytes bytes, medians of $rounds rounds"
report dd "dd bs=4M conv=fsync (the floor)" 40
report n1 "torvelle-cli scramble -n 1" 40
report n1000 "torvelle-cli scramble -n 1000" 40
report n1e18 "torvelle-cli scramble -n 10^18" 40
awk -v a="$(median "$work/n1000.s")" -v b="$(median "$work/n1e18.s")" 'BEGIN {
    r = a > b ? a / b : b / a
    printf "-n 10^18 against -n 1000: %.2fx\n", r }'
echo "targets: 1000 and 10^18 within 1.20x of each other, at most 4.00x copy, at most 3.50x file"
awk -v s="$(median "$work/period.s")" -v p="$("$cli" period 4032 3024)" 'BEGIN {
    printf "period 4032 3024 = %s in %.3f s (the whole process)\n", p, s }'
