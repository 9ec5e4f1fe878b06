# Where `cmake --install` puts the programs, their manual pages, copyright and changelogs, the
# desktop entry, the software centre's description and the icons: the standard places under the
# install prefix. Each file belongs to one of two components, which become the two Debian
# packages (Package.cmake): "cli", the batch command, which must install and run where there is
# no Qt at all, and "window", the window and what a desktop needs to offer it.
include(GNUInstallDirs)

# torvelle_install_docs(PACKAGE COMPONENT): the copyright and the changelogs (Changelogs.cmake) in
# PACKAGE's folder under share/doc, where Debian's tools and users look for them.
function(torvelle_install_docs package component)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${TORVELLE_CHANGELOGS}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endfunction()

install(TARGETS torvelle-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
torvelle_install_docs(torvelle-cli cli)

# The window is built only where Qt is; the command line always is.
if(TARGET torvelle)
    install(TARGETS torvelle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)
    torvelle_install_docs(torvelle window)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/torvelle.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT window)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/io.github.torvelle.Torvelle.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT window)

    set(TORVELLE_ICON_DIR ${PROJECT_SOURCE_DIR}/shell/resources)
    foreach(size IN ITEMS 16 32 48 64 128 256)
        install(FILES ${TORVELLE_ICON_DIR}/torvelle-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME torvelle.png COMPONENT window)
    endforeach()
    install(FILES ${TORVELLE_ICON_DIR}/torvelle.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT window)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Manuals.cmake)
