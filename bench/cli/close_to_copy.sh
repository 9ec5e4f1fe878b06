#!/usr/bin/env bash
# How close `torvelle-cli scramble` on an uncompressed BMP comes to copying the file. On a
# 4096 x 4096 24-bit BMP, in the same run, every command taking its turn in each round:
#   - a plain copy, `dd bs=4M conv=fsync` (the floor: scramble syncs its output too), and without
#     conv=fsync;
#   - `scramble -n 1` and `-n 1000000000`, as ratios to the synced copy (target: at most 1.4);
#     one step of the cat map makes the rows in the file's order, so the file is written while it
#     is made; most other counts scatter them and make the file whole first;
#   - their peak memory as a ratio to the file's size (target: at most 2.1);
#   - bench/cli/cat_map_numpy.py, the same one-pass permutation in numpy and Pillow, first checked
#     to write the same file;
# then a batch of 16 pictures of 1024 x 1024 with -j1 against the default number of jobs.
# Times are medians of the rounds.
#   close_to_copy.sh [path/to/torvelle-cli] [rounds]
set -euo pipefail
cli=${1:-build/cli/torvelle-cli}
rounds=${2:-7}
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3

[ -x "$cli" ] || { echo "no torvelle-cli at $cli" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package time)" >&2; exit 1; }
"$python" -c 'import numpy, PIL' 2>/dev/null ||
    { echo "numpy and Pillow are needed (python3-numpy, python3-pil)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Random 24-bit BMP files of side $1, one per name after it.
make_pictures() {
    "$python" - "$@" <<'PY'
import sys
import numpy as np
from PIL import Image
side = int(sys.argv[1])
rng = np.random.default_rng(1)
for name in sys.argv[2:]:
    Image.fromarray(rng.integers(0, 256, (side, side, 3), dtype=np.uint8)).save(name, format="BMP")
PY
}

# shellcheck source=rounds.sh
. "$here/rounds.sh"

in=$work/in.bmp
make_pictures 4096 "$in"
bytes=$(stat -c %s "$in")

"$cli" scramble -n 1 "$in" "$work/ours.bmp"
"$python" "$here/cat_map_numpy.py" 1 "$in" "$work/peer.bmp"
cmp -s "$work/ours.bmp" "$work/peer.bmp" ||
    { echo "the numpy peer does not write what torvelle-cli writes" >&2; exit 1; }

for _ in $(seq "$rounds"); do
    run dd dd if="$in" of="$work/copy.bmp" bs=4M conv=fsync status=none
    run dd_nosync dd if="$in" of="$work/copy.bmp" bs=4M status=none
    run n1 "$cli" scramble -n 1 "$in" "$work/ours.bmp"
    run n1e9 "$cli" scramble -n 1000000000 "$in" "$work/ours.bmp"
    run numpy "$python" "$here/cat_map_numpy.py" 1000000000 "$in" "$work/peer.bmp"
done

floor=$(median "$work/dd.s")
echo "4096 x 4096 24-bit BMP, $bytes bytes, medians of $rounds rounds"
report dd "dd bs=4M conv=fsync (the floor)" 36
report dd_nosync "dd bs=4M (no fsync)" 36
report n1 "torvelle-cli scramble -n 1" 36
report n1e9 "torvelle-cli scramble -n 1000000000" 36
report numpy "numpy + Pillow, -n 1000000000" 36
echo "targets: scramble at most 1.40x copy, at most 2.10x file"

mkdir -p "$work/batch"
batch=()
for i in $(seq -w 1 16); do batch+=("$work/batch/p$i.bmp"); done
make_pictures 1024 "${batch[@]}"
for _ in $(seq "$rounds"); do
    run j1 "$cli" scramble -n 1000000000 -j 1 --output-dir "$work/out1" "${batch[@]}"
    run jdefault "$cli" scramble -n 1000000000 --output-dir "$work/outd" "${batch[@]}"
done
cmp -s "$work/out1/p01.bmp" "$work/outd/p01.bmp" || { echo "-j changed a result" >&2; exit 1; }
j1=$(median "$work/j1.s")
jd=$(median "$work/jdefault.s")
awk -v a="$j1" -v b="$jd" -v p="$(nproc)" 'BEGIN {
    printf "batch of 16 x 1024 x 1024: -j1 %.3f s, default (%d jobs) %.3f s, %.2fx faster\n",
        a, p, b, a / b }'
