# Cross-building for 64-bit ARM Linux with Debian's aarch64-linux-gnu toolchain
# (g++-aarch64-linux-gnu); the programs and tests run under qemu-user (qemu-aarch64).
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake ...
# scripts/cross-aarch64.sh does all of it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(TORVELLE_AARCH64_SYSROOT /usr/aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries, headers and packages come from the ARM root only (a package built for ARM, such as
# GoogleTest, is named with its <Package>_DIR); the build's own tools come from this machine.
set(CMAKE_FIND_ROOT_PATH ${TORVELLE_AARCH64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest and GoogleTest's case discovery start every ARM program through the emulator, on one
# processor where taskset (util-linux) is at hand: qemu-user hangs before a guest's second thread
# starts, and the programs start no threads of their own where they see a single processor.
find_program(TORVELLE_QEMU_AARCH64 qemu-aarch64)
find_program(TORVELLE_TASKSET taskset)
if(TORVELLE_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TORVELLE_QEMU_AARCH64} -L ${TORVELLE_AARCH64_SYSROOT})
    if(TORVELLE_TASKSET)
        list(PREPEND CMAKE_CROSSCOMPILING_EMULATOR ${TORVELLE_TASKSET} -c 0)
    endif()
endif()
