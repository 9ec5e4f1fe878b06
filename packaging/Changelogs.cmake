# The two changelogs each package carries in share/doc/<package>, as Debian's policy has them for
# a package with a Debian revision: changelog.gz, Torvelle's own CHANGELOG.md, and
# changelog.Debian.gz, the packages' own history (changelog.Debian, kept by hand in Debian's
# format, which Debian's tools read). Both are compressed with gzip -9n: at the highest level, with
# no file name or time stored, so that the same sources give the same bytes.
find_program(TORVELLE_GZIP gzip REQUIRED)
set(TORVELLE_DOC_DIR ${CMAKE_CURRENT_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${TORVELLE_DOC_DIR})

# torvelle_compressed(SOURCE NAME): doc/NAME.gz, made from SOURCE at build time.
function(torvelle_compressed source name)
    add_custom_command(
        OUTPUT ${TORVELLE_DOC_DIR}/${name}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${TORVELLE_DOC_DIR}/${name}
        COMMAND ${TORVELLE_GZIP} -9nf ${TORVELLE_DOC_DIR}/${name}
        DEPENDS ${source}
        COMMENT "Compressing ${name}"
        VERBATIM)
endfunction()

torvelle_compressed(${PROJECT_SOURCE_DIR}/CHANGELOG.md changelog)
torvelle_compressed(${CMAKE_CURRENT_LIST_DIR}/changelog.Debian changelog.Debian)
set(TORVELLE_CHANGELOGS ${TORVELLE_DOC_DIR}/changelog.gz ${TORVELLE_DOC_DIR}/changelog.Debian.gz)
add_custom_target(torvelle_changelogs ALL DEPENDS ${TORVELLE_CHANGELOGS})
