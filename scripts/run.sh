#!/usr/bin/env bash
# Builds the program and starts it. Installs the Debian packages it needs first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target torvelle_bench_engine
exec "$root/build/bench/torvelle_bench_engine" "$@"
