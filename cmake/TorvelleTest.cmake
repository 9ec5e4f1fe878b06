# torvelle_add_test(NAME SOURCES file... [LIBS lib...])
#
# One GoogleTest program, its cases discovered by CTest. Test data copied into the project lives in
# tests/data and is reached through the TORVELLE_TEST_DATA macro.
find_package(GTest REQUIRED)
include(GoogleTest)

set(TORVELLE_TEST_DATA_DIR "${PROJECT_SOURCE_DIR}/tests/data")
set(TORVELLE_SANITIZER_ENV
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# Release builds list every case on its own, so a failure names it. Sanitizer builds and builds
# for another processor run each program once: starting an instrumented or emulated program (and a
# QApplication) for each of well over a thousand cases would cost most of the run, and the
# sanitizers watch the whole program anyway. Under the emulator the death tests are left out: they
# start the program anew, which only the emulator itself can (the file-size limit's tests are death
# tests too). So are the saves stopped and signalled in the middle of a write: the emulator
# handles its guest's signals and open files itself, and what they test is the system's
# behaviour, which the native run covers. So are the tests that ask for a second thread whatever
# the processors (batches of several jobs, grids and rows shared between threads): qemu-user hangs
# before a second thread starts.
function(_torvelle_register_tests name)
    set(env ${TORVELLE_SANITIZER_ENV} ${ARGN})
    if(CMAKE_CROSSCOMPILING)
        list(APPEND env
             "GTEST_FILTER=-*DeathTest.*:*SaveInterrupted*:*SaveOverTheFileSizeLimit*:*CliInterrupted*:Jobs.*:*TwoThreads*:*FirstThreads*:*SecondThreads*:FileRowsThreads.*")
    endif()
    if(TORVELLE_SANITIZE OR CMAKE_CROSSCOMPILING)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
    else()
        gtest_discover_tests(${name}
            TEST_PREFIX "${name}."
            DISCOVERY_TIMEOUT 60
            PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
    endif()
endfunction()

function(torvelle_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        TORVELLE_TEST_DATA="${TORVELLE_TEST_DATA_DIR}")
    _torvelle_register_tests(${name})
endfunction()

# Tests that need a QApplication link this main instead of gtest_main; it selects the offscreen
# platform before creating the application, so listing the cases works without a display too.
function(torvelle_add_qt_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} torvelle_qt_test_main)
    target_compile_definitions(${name} PRIVATE
        TORVELLE_TEST_DATA="${TORVELLE_TEST_DATA_DIR}")
    _torvelle_register_tests(${name} "QT_QPA_PLATFORM=offscreen")
endfunction()
