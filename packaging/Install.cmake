# Where `cmake --install` puts the programs, the desktop entry and the icons: the standard places
# of a Linux desktop application under the install prefix.
include(GNUInstallDirs)

# The window is built only where Qt is; the command line always is.
if(TARGET torvelle)
    install(TARGETS torvelle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS torvelle-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_CURRENT_LIST_DIR}/torvelle.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(TORVELLE_ICON_DIR ${PROJECT_SOURCE_DIR}/shell/resources)
foreach(size IN ITEMS 16 32 48 64 128 256)
    install(FILES ${TORVELLE_ICON_DIR}/torvelle-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME torvelle.png)
endforeach()
install(FILES ${TORVELLE_ICON_DIR}/torvelle.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
