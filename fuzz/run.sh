#!/usr/bin/env bash
# Usage: fuzz/run.sh [seconds]   (default 60)
# Builds the BMP fuzzer with clang when needed, replays every seed and regression file once, then
# fuzzes for the given time on a scratch copy of the seeds. Inputs that fail are kept in
# build-fuzz/fuzz-findings/; copy them to tests/data/bmp/regressions/ once the fault is fixed.
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TORVELLE_FUZZ_BUILD:-$root/build-fuzz}
data=$root/tests/data/bmp

if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTORVELLE_FUZZ=ON -DBUILD_TESTING=OFF -DTORVELLE_BENCH=OFF
fi
cmake --build "$build" --target bmp_fuzzer -j2
fuzzer=$build/fuzz/bmp_fuzzer

findings=$build/fuzz-findings
mkdir -p "$findings"
options=(-rss_limit_mb=4096 -timeout=30 -artifact_prefix="$findings/")

mapfile -t seeds < <(find "$data/good" "$data/questionable" "$data/bad" "$data/regressions" \
    "$data/writers" -type f -name '*.bmp' | sort)
echo "Replaying ${#seeds[@]} seed and regression files"
"$fuzzer" "${options[@]}" "${seeds[@]}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "${seeds[@]}" "$scratch/"
echo "Fuzzing for $seconds seconds"
"$fuzzer" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 "$scratch"
