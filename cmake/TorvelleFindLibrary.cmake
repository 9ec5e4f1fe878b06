# torvelle_find_library(TARGET LIBRARY HEADER): an imported target for a library from Debian,
# seen in every folder, so that the tests can check what a codec wrote with the library itself.
#
# Finds a library and its header as the toolchain says. A cross build's toolchain looks in the
# target's root, but Debian installs another architecture's packages (libspng-dev:arm64) beside
# the machine's own, under /usr/lib/<triplet> with headers shared in /usr/include: look there
# next, outside the root.
function(torvelle_find_library target library header)
    find_path(${target}_INCLUDE_DIR ${header})
    find_library(${target}_LIBRARY ${library})
    if(CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE)
        find_path(${target}_INCLUDE_DIR ${header} NO_CMAKE_FIND_ROOT_PATH)
        find_library(${target}_LIBRARY ${library}
            PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    endif()
    if(NOT ${target}_INCLUDE_DIR OR NOT ${target}_LIBRARY)
        message(FATAL_ERROR "${library} not found: install the Debian package that provides "
                            "${header} (scripts/packages.txt)")
    endif()
    add_library(${target} UNKNOWN IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES
        IMPORTED_LOCATION "${${target}_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${${target}_INCLUDE_DIR}")
endfunction()
