#!/usr/bin/env bash
# Builds everything and runs every test. Installs the Debian packages it needs first.
#   scripts/test.sh             release build in build/
#   scripts/test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   scripts/test.sh --no-window without the window and without Qt at all, in build-nowindow/
#   scripts/test.sh --clang     the release build and its tests with clang, in build-clang/
#   scripts/test.sh --tsan      ThreadSanitizer build of the tests labelled `threads` only (the
#                               programs that start threads), in build-tsan/
# --clang and --no-window combine with the others: --clang --no-window builds in
# build-clang-nowindow/, for instance.
# TORVELLE_WERROR=ON in the environment treats warnings as errors, as CI does;
# TORVELLE_TEST_PER_PROGRAM=ON runs each test program once instead of each case apart, as CI does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

kind=release
compiler=
window=on
for option in "$@"; do
    case "$option" in
        --sanitize) kind=asan ;;
        --tsan) kind=tsan ;;
        --clang) compiler=clang ;;
        --no-window) window=off ;;
        *)
            echo "usage: scripts/test.sh [--sanitize | --tsan] [--clang] [--no-window]" >&2
            exit 2
            ;;
    esac
done

name=build
flags=()
targets=()
ctest_selection=()
case "$kind" in
    release)
        flags+=(-DCMAKE_BUILD_TYPE=Release)
        ;;
    asan | tsan)
        # -O1 and line tables only: the sanitizers' advice, and half the build time of -O2 -g,
        # while reports still name every function, file and line.
        name+="-$kind"
        flags+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVELLE_BENCH=OFF
                "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
        ;;
esac
case "$kind" in
    asan) flags+=(-DTORVELLE_SANITIZE=ON) ;;
    tsan)
        flags+=(-DTORVELLE_TSAN=ON)
        targets=(--target torvelle_tests_threads)
        ctest_selection=(-L threads)
        ;;
esac
if [ "$compiler" = clang ]; then
    # The benchmarks are left to the release build: they measure what the packages ship.
    name="build-clang${name#build}"
    flags+=(-DCMAKE_CXX_COMPILER=clang++ -DTORVELLE_BENCH=OFF)
fi
if [ "$window" = off ]; then
    name+=-nowindow
    flags+=(-DTORVELLE_WINDOW=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DTORVELLE_BENCH=OFF)
fi
build="$root/$name"
flags+=(-DTORVELLE_WERROR="${TORVELLE_WERROR:-OFF}"
        -DTORVELLE_TEST_PER_PROGRAM="${TORVELLE_TEST_PER_PROGRAM:-OFF}")
jobs=$(nproc)
cmake -S "$root" -B "$build" -G Ninja "${flags[@]}" --no-warn-unused-cli >/dev/null
cmake --build "$build" -j "$jobs" "${targets[@]}"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "${ctest_selection[@]}"
