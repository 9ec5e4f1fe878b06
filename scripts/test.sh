#!/usr/bin/env bash
# Builds everything and runs every test. Installs the Debian packages it needs first.
#   scripts/test.sh             release build in build/
#   scripts/test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   scripts/test.sh --no-window without the window and without Qt at all, in build-nowindow/
# TORVELLE_WERROR=ON in the environment treats warnings as errors, as CI does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build"
flags=(-DCMAKE_BUILD_TYPE=Release)
case "${1:-}" in
    --sanitize)
        build="$root/build-asan"
        # -O1 and line tables only: the sanitizers' advice, and half the build time of -O2 -g,
        # while reports still name every function, file and line.
        flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVELLE_SANITIZE=ON -DTORVELLE_BENCH=OFF
               "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
               "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
        ;;
    --no-window)
        build="$root/build-nowindow"
        flags+=(-DTORVELLE_WINDOW=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DTORVELLE_BENCH=OFF)
        ;;
esac
flags+=(-DTORVELLE_WERROR="${TORVELLE_WERROR:-OFF}")
jobs=$(nproc)
cmake -S "$root" -B "$build" -G Ninja "${flags[@]}" --no-warn-unused-cli >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
