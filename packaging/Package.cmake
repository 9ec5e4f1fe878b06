# The Debian package built by `cpack` from the install rules. Its dependencies are not listed by
# hand: dpkg-shlibdeps reads them from the shared libraries the programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Torvelle")
set(CPACK_PACKAGE_CONTACT "Torvelle maintainers <torvelle@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Scrambles square BMP pictures with the discrete cat map")
set(CPACK_PACKAGE_DESCRIPTION
    "Torvelle moves every pixel of a square picture along the discrete cat map\n\
(x, y) -> ((x + y) mod N, (x + 2y) mod N). The window shows the picture redrawn\n\
column by column; torvelle-cli scrambles and unscrambles files in batches,\n\
prints the period of the map and writes the frames of its orbit.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
