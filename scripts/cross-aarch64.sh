#!/usr/bin/env bash
# Cross-builds the engine, the codec, the pictures and torvelle-cli for 64-bit ARM (no Qt, no
# benchmarks) and runs their tests under qemu-user, but for those labelled native-only. Installs
# what it needs first.
#   scripts/cross-aarch64.sh    build in build-aarch64/
# TORVELLE_WERROR=ON in the environment treats warnings as errors, as CI does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/scripts/packages.txt" "$root/scripts/packages-aarch64.txt"

build="$root/build-aarch64"
toolchain="$root/cmake/aarch64-linux-gnu.cmake"
jobs=$(nproc)

# GoogleTest for ARM from the sources libgtest-dev ships, built once per build folder.
gtest="$build/googletest"
if [ ! -f "$gtest/install/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$gtest/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$gtest/install" >/dev/null
    cmake --build "$gtest/build" -j "$jobs"
    cmake --install "$gtest/build" >/dev/null
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DTORVELLE_WINDOW=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DTORVELLE_BENCH=OFF \
    -DTORVELLE_WERROR="${TORVELLE_WERROR:-OFF}" \
    -DGTest_DIR="$gtest/install/lib/cmake/GTest" -DCLI11_DIR=/usr/share/cmake/CLI11 \
    --no-warn-unused-cli >/dev/null
cmake --build "$build" -j "$jobs"
# The emulator cannot run the programs labelled native-only (death tests, signals in the middle of
# a write, second threads asked for whatever the processors): the native runs cover them.
ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE native-only
