# torvelle_add_test(NAME SOURCES file... [LIBS lib...] [LABELS label...])
# torvelle_add_qt_test(NAME SOURCES file... [LIBS lib...] [LABELS label...])
#
# One GoogleTest program, its cases discovered by CTest. Test data copied into the project lives in
# tests/data and is reached through the TORVELLE_TEST_DATA macro.
#
# LABELS become CTest labels on every case of the program, and a program belongs to the target
# torvelle_tests_<label> of each of its labels, which builds the programs of that label only:
#   threads      the program starts threads of its own, or runs torvelle-cli on several;
#                the ThreadSanitizer build builds and runs these (scripts/test.sh --tsan)
#   native-only  the program cannot run under qemu-user, so the ARM cross build leaves it out
#                (scripts/cross-aarch64.sh runs `ctest -LE native-only`): death tests, which start
#                the program anew, which only the emulator itself can (the file-size limit's tests
#                are death tests too); saves stopped and signalled in the middle of a write, since
#                the emulator handles its guest's signals and open files itself and what they test
#                is the system's behaviour, which the native run covers; and tests that ask for a
#                second thread whatever the processors, since qemu-user hangs before a second
#                thread starts.
# A case that needs a label the other cases of its program must not carry goes to a program of its
# own.
find_package(GTest REQUIRED)
include(GoogleTest)

set(TORVELLE_TEST_DATA_DIR "${PROJECT_SOURCE_DIR}/tests/data")
set(TORVELLE_SANITIZER_ENV
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:allocator_may_return_null=1:suppressions=${PROJECT_SOURCE_DIR}/tests/tsan-suppressions.txt")

# The labels a program may carry, and a target for each that builds that label's programs.
set(TORVELLE_TEST_LABELS threads native-only)
foreach(label IN LISTS TORVELLE_TEST_LABELS)
    add_custom_target(torvelle_tests_${label})
endforeach()

# Release builds list every case on its own, so a failure names it, unless
# TORVELLE_TEST_PER_PROGRAM is on (CI sets it: starting a program, which may read its fixtures or
# start a QApplication, for each of over five thousand cases costs more than running them; a
# failing case is still named in the program's output). Sanitizer builds and builds for another
# processor run each program once: starting an instrumented or emulated program for each case
# would cost most of the run, and the sanitizers watch the whole program anyway.
option(TORVELLE_TEST_PER_PROGRAM "Register each test program once instead of each of its cases"
       OFF)
function(_torvelle_register_tests name labels)
    foreach(label IN LISTS labels)
        if(NOT label IN_LIST TORVELLE_TEST_LABELS)
            message(FATAL_ERROR "${name}: unknown test label '${label}' "
                                "(known: ${TORVELLE_TEST_LABELS})")
        endif()
        add_dependencies(torvelle_tests_${label} ${name})
    endforeach()
    set(env ${TORVELLE_SANITIZER_ENV} ${ARGN})
    if(TORVELLE_SANITIZE OR TORVELLE_TSAN OR CMAKE_CROSSCOMPILING OR TORVELLE_TEST_PER_PROGRAM)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
        if(labels)
            set_tests_properties(${name} PROPERTIES LABELS "${labels}")
        endif()
    else()
        gtest_discover_tests(${name}
            TEST_PREFIX "${name}."
            DISCOVERY_TIMEOUT 60
            PROPERTIES TIMEOUT 300)
        # gtest_discover_tests splits every list in its PROPERTIES into separate words, so the
        # environment and the labels go on the discovered cases from a file CTest reads after them.
        set(properties "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
        file(WRITE "${properties}"
             "if(${name}_TESTS)\n"
             "    set_tests_properties(\${${name}_TESTS} PROPERTIES\n"
             "        ENVIRONMENT [==[${env}]==] LABELS [==[${labels}]==])\n"
             "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${properties}")
    endif()
endfunction()

# The tests' own code is compiled with -O1 in optimised builds: it checks the libraries, which keep
# their -O3, and compiling the test programs at -O3 took three quarters of the build.
function(_torvelle_test_optimisation name)
    target_compile_options(${name} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O1>)
endfunction()

function(torvelle_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    _torvelle_test_optimisation(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        TORVELLE_TEST_DATA="${TORVELLE_TEST_DATA_DIR}")
    _torvelle_register_tests(${name} "${ARG_LABELS}")
endfunction()

# Tests that need a QApplication link this main instead of gtest_main; it selects the offscreen
# platform before creating the application, so listing the cases works without a display too.
function(torvelle_add_qt_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    _torvelle_test_optimisation(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} torvelle_qt_test_main)
    target_compile_definitions(${name} PRIVATE
        TORVELLE_TEST_DATA="${TORVELLE_TEST_DATA_DIR}")
    _torvelle_register_tests(${name} "${ARG_LABELS}" "QT_QPA_PLATFORM=offscreen")
endfunction()
