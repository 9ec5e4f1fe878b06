#!/usr/bin/env bash
# Usage: fuzz/run.sh [seconds]   (default 60)
# Builds the fuzzers with clang when needed: the BMP reader (bmp_fuzzer), the PNG reader
# (png_fuzzer), the JPEG reader (jpeg_fuzzer), the WebP reader (webp_fuzzer), the GIF reader
# (gif_fuzzer), the TIFF reader (tiff_fuzzer), the icon directory (icon_fuzzer) and the metafile
# headers (metafile_fuzzer). Each replays its seed and regression files once, then fuzzes a
# scratch copy of them; the given time is shared out, 16% to the BMP reader, 14% each to the PNG,
# JPEG, WebP, GIF and TIFF readers and 7% each to the others, so all of them fit in it. Inputs that
# fail are kept in build-fuzz/fuzz-findings/; once the fault is fixed, copy them to
# tests/data/bmp/regressions/ (or a regressions/ folder under tests/data/png, tests/data/jpeg,
# tests/data/webp, tests/data/gif, tests/data/tiff, tests/data/icon or tests/data/metafile).
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TORVELLE_FUZZ_BUILD:-$root/build-fuzz}
data=$root/tests/data

if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTORVELLE_FUZZ=ON -DBUILD_TESTING=OFF -DTORVELLE_BENCH=OFF
fi
cmake --build "$build" --target bmp_fuzzer png_fuzzer jpeg_fuzzer webp_fuzzer gif_fuzzer \
    tiff_fuzzer icon_fuzzer metafile_fuzzer -j2

findings=$build/fuzz-findings
mkdir -p "$findings"
options=(-rss_limit_mb=4096 -timeout=30 -artifact_prefix="$findings/")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# run_fuzzer NAME SECONDS SEED_FILE...
run_fuzzer() {
    local name=$1 time=$2
    shift 2
    local fuzzer=$build/fuzz/$name
    echo "$name: replaying $# seed and regression files"
    "$fuzzer" "${options[@]}" "$@"
    mkdir "$scratch/$name"
    cp "$@" "$scratch/$name/"
    echo "$name: fuzzing for $time seconds"
    "$fuzzer" "${options[@]}" -max_total_time="$time" -print_final_stats=1 "$scratch/$name"
}

# At least a second each: libFuzzer takes -max_total_time=0 as no limit at all.
bmp_time=$((seconds * 16 / 100 > 0 ? seconds * 16 / 100 : 1))
png_time=$((seconds * 14 / 100 > 0 ? seconds * 14 / 100 : 1))
jpeg_time=$((seconds * 14 / 100 > 0 ? seconds * 14 / 100 : 1))
webp_time=$((seconds * 14 / 100 > 0 ? seconds * 14 / 100 : 1))
gif_time=$((seconds * 14 / 100 > 0 ? seconds * 14 / 100 : 1))
tiff_time=$((seconds * 14 / 100 > 0 ? seconds * 14 / 100 : 1))
icon_time=$((seconds * 7 / 100 > 0 ? seconds * 7 / 100 : 1))
rest=$((seconds - bmp_time - png_time - jpeg_time - webp_time - gif_time - tiff_time - icon_time))
metafile_time=$((rest > 0 ? rest : 1))

mapfile -t bmp_seeds < <(find "$data/bmp/good" "$data/bmp/questionable" "$data/bmp/bad" \
    "$data/bmp/regressions" "$data/bmp/writers" -type f -name '*.bmp' | sort)
mapfile -t png_seeds < <(find "$data/png" -type f -name '*.png' | sort)
mapfile -t jpeg_seeds < <(find "$data/jpeg" -type f -name '*.jpg' | sort)
mapfile -t webp_seeds < <(find "$data/webp" -type f -name '*.webp' | sort)
mapfile -t gif_seeds < <(find "$data/gif" -type f -name '*.gif' | sort)
mapfile -t tiff_seeds < <(find "$data/tiff" -type f -name '*.tif' | sort)
mapfile -t icon_seeds < <(find "$data/icon" -type f | sort)
mapfile -t metafile_seeds < <(find "$data/metafile" -type f | sort)

run_fuzzer bmp_fuzzer "$bmp_time" "${bmp_seeds[@]}"
run_fuzzer png_fuzzer "$png_time" "${png_seeds[@]}"
run_fuzzer jpeg_fuzzer "$jpeg_time" "${jpeg_seeds[@]}"
run_fuzzer webp_fuzzer "$webp_time" "${webp_seeds[@]}"
run_fuzzer gif_fuzzer "$gif_time" "${gif_seeds[@]}"
run_fuzzer tiff_fuzzer "$tiff_time" "${tiff_seeds[@]}"
run_fuzzer icon_fuzzer "$icon_time" "${icon_seeds[@]}"
run_fuzzer metafile_fuzzer "$metafile_time" "${metafile_seeds[@]}"
