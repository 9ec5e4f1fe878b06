# The manual pages of both programs, made at build time by help2man from the programs' own
# --help and --version and the hand-written sections in man/*.h2m (see man/make-man.sh).
find_program(TORVELLE_HELP2MAN help2man)
if(NOT TORVELLE_HELP2MAN)
    message(WARNING "help2man not found (Debian package help2man): no manual pages are built")
    return()
endif()
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(STATUS "Cross build without an emulator to run the programs: no manual pages")
    return()
endif()

# The pages carry a date; the same sources must give the same pages. Debian's builds set
# SOURCE_DATE_EPOCH; elsewhere the last commit's date stands in for it.
set(TORVELLE_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(TORVELLE_SOURCE_DATE_EPOCH STREQUAL "")
    execute_process(COMMAND git log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE TORVELLE_SOURCE_DATE_EPOCH
                    OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
endif()

set(TORVELLE_MAN_DIR ${CMAKE_CURRENT_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${TORVELLE_MAN_DIR})

# torvelle_manual(TARGET COMPONENT COMMANDS(yes|no)): TARGET's page, installed with COMPONENT.
function(torvelle_manual target component commands)
    set(page ${TORVELLE_MAN_DIR}/${target}.1.gz)
    set(include ${CMAKE_CURRENT_LIST_DIR}/man/${target}.h2m)
    set(script ${CMAKE_CURRENT_LIST_DIR}/man/make-man.sh)
    add_custom_command(
        OUTPUT ${page}
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${TORVELLE_SOURCE_DATE_EPOCH}
                ${script} ${page} $<TARGET_FILE:${target}> ${include} ${commands}
                ${CMAKE_CROSSCOMPILING_EMULATOR}
        DEPENDS ${target} ${include} ${script}
        COMMENT "Writing the manual page of ${target}"
        VERBATIM)
    add_custom_target(${target}_manual ALL DEPENDS ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endfunction()

torvelle_manual(torvelle-cli cli yes)
if(TARGET torvelle)
    torvelle_manual(torvelle window no)
endif()
