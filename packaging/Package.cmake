# Two Debian packages built by `cpack` from the install rules, one per component (Install.cmake):
# torvelle-cli and torvelle. Their library dependencies are not listed by hand: dpkg-shlibdeps
# reads them from the shared libraries each program links, so torvelle-cli names no Qt.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Torvelle")
set(CPACK_PACKAGE_CONTACT "Torvelle maintainers <torvelle@users.noreply.github.com>")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TORVELLE_DEBIAN_RELEASE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING IGNORE)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME torvelle-cli)
set(CPACK_DEBIAN_CLI_DESCRIPTION
    "Scramble square BMP pictures with the discrete cat map, in batches\n\
torvelle-cli moves every pixel of a square picture along the discrete cat map\n\
(x, y) -> ((x + y) mod N, (x + 2y) mod N). It scrambles and unscrambles files\n\
in batches for any number of iterations, prints the period of the map and\n\
writes the frames of a picture's orbit. It needs no graphical environment.")

# Without the window there is one component, and CPack makes one package of it under the
# project's name and description whatever the component's own: those must be torvelle-cli's.
if(NOT TARGET torvelle)
    set(CPACK_PACKAGE_NAME torvelle-cli)
    set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_CLI_DESCRIPTION}")
endif()

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME torvelle)
set(CPACK_DEBIAN_WINDOW_DESCRIPTION
    "Scramble a square picture with the discrete cat map and watch it come back\n\
Torvelle moves every pixel of a square picture along the discrete cat map\n\
(x, y) -> ((x + y) mod N, (x + 2y) mod N) and redraws the picture column by\n\
column as it goes; the map's period brings the picture back exactly. It opens\n\
BMP pictures from the file manager or dropped onto its window.")
# What the window cannot start or lay out its texts without, beyond the libraries it links: Qt's
# display plugins and the fonts its layout is measured in. Both are only recommended by Qt's
# libraries, and a minimal install skips recommendations.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")

include(CPack)
