#!/usr/bin/env bash
# Times `torvelle-cli scramble -n 1000000000` on a 4096 x 4096 24-bit BMP, as a whole process,
# against ImageMagick's plain `convert in.bmp out.bmp` (decode and encode only) on the same file,
# and prints wall time, peak memory and peak memory per pixel of each.
#   scramble_vs_convert.sh [path/to/torvelle-cli] [runs]
set -euo pipefail
cli=${1:-build/cli/torvelle-cli}
runs=${2:-5}
side=4096
pixels=$((side * side))

command -v convert >/dev/null || { echo "ImageMagick's convert is needed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package time)" >&2; exit 1; }
[ -x "$cli" ] || { echo "no torvelle-cli at $cli" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size ${side}x${side} xc: +noise Random -type truecolor "BMP3:$work/in.bmp"

# Runs one command `runs` times; prints "name  best-s  median-s  peak-KiB  bytes/pixel".
measure() {
    local name=$1
    shift
    local times=() peak=0
    for _ in $(seq "$runs"); do
        /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null
        read -r seconds kib <"$work/time"
        times+=("$seconds")
        [ "$kib" -gt "$peak" ] && peak=$kib
    done
    local sorted
    sorted=$(printf '%s\n' "${times[@]}" | sort -n)
    local best median
    best=$(head -n1 <<<"$sorted")
    median=$(sed -n "$(((runs + 1) / 2))p" <<<"$sorted")
    printf '%-28s %8s s %8s s %10s KiB %8s\n' "$name" "$best" "$median" "$peak" \
        "$(awk -v k="$peak" -v p="$pixels" 'BEGIN { printf "%.2f", k * 1024 / p }')"
}

echo "$side x $side 24-bit BMP ($(stat -c %s "$work/in.bmp") bytes), $runs runs each"
printf '%-28s %10s %10s %14s %8s\n' "" "best" "median" "peak memory" "B/pixel"
measure "torvelle-cli scramble -n 1e9" "$cli" scramble -n 1000000000 "$work/in.bmp" "$work/ours.bmp"
measure "convert in.bmp out.bmp" convert "$work/in.bmp" "$work/theirs.bmp"
