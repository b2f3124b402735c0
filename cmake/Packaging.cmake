# Installation into the standard places of a Linux desktop, and the Debian package built from it
# (`cpack -G DEB`, see scripts/build-package).
include(GNUInstallDirs)

# The AppStream id is a reverse domain name; it and the homepage change together once the
# project has a domain of its own.
set(VELMORANT_HOMEPAGE "https://velmorant.example" CACHE STRING "Homepage named in the package and the metainfo")
set(VELMORANT_APP_ID "example.velmorant.Velmorant" CACHE STRING "AppStream component id")
set(VELMORANT_MAINTAINER "Die Velmorant-Entwickler <entwickler@velmorant.example>"
    CACHE STRING "Maintainer of the Debian package")
set(VELMORANT_DEVELOPER "Die Velmorant-Entwickler")
set(VELMORANT_LICENSE "LicenseRef-proprietary")

set(desktop_sources ${CMAKE_CURRENT_SOURCE_DIR}/assets/desktop)
set(desktop_files ${CMAKE_CURRENT_BINARY_DIR}/desktop)
set(VELMORANT_METAINFO ${desktop_files}/${VELMORANT_APP_ID}.metainfo.xml)
# Debian keeps games in /usr/games, which not every desktop session has on its PATH, so the
# desktop entry names the program by its full path: known only when installing (CPack installs
# into /usr, `cmake --install` into the configured prefix). The copy configured here is the one
# the tests validate.
set(VELMORANT_GAMES_DIR games)
set(VELMORANT_EXEC ${CMAKE_INSTALL_PREFIX}/${VELMORANT_GAMES_DIR}/velmorant)
# The program plays "musik1.mid" from its working directory: the desktop entry starts it in the
# folder that holds our march. Started elsewhere, it plays the file found there, if any.
set(VELMORANT_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/velmorant)
set(VELMORANT_WORKDIR ${CMAKE_INSTALL_PREFIX}/${VELMORANT_DATA_DIR})
set(VELMORANT_DESKTOP_FILE ${desktop_files}/velmorant.desktop)
configure_file(${desktop_sources}/velmorant.desktop.in ${VELMORANT_DESKTOP_FILE} @ONLY)
configure_file(${desktop_sources}/velmorant.metainfo.xml.in ${VELMORANT_METAINFO} @ONLY)
configure_file(${desktop_sources}/velmorant.6.in ${desktop_files}/velmorant.6 @ONLY)
configure_file(${desktop_sources}/changelog.in ${desktop_files}/changelog @ONLY)

# Debian wants manual pages and changelogs compressed, without names or time stamps inside.
add_custom_command(
    OUTPUT ${desktop_files}/velmorant.6.gz ${desktop_files}/changelog.gz
    COMMAND gzip -9nkf velmorant.6 changelog
    DEPENDS ${desktop_files}/velmorant.6 ${desktop_files}/changelog
    WORKING_DIRECTORY ${desktop_files}
    COMMENT "Compressing the manual page and the changelog")
add_custom_target(velmorant_docs ALL DEPENDS ${desktop_files}/velmorant.6.gz ${desktop_files}/changelog.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS velmorant RUNTIME DESTINATION ${VELMORANT_GAMES_DIR})
install(CODE "
    set(VELMORANT_EXEC \"\${CMAKE_INSTALL_PREFIX}/${VELMORANT_GAMES_DIR}/velmorant\")
    set(VELMORANT_WORKDIR \"\${CMAKE_INSTALL_PREFIX}/${VELMORANT_DATA_DIR}\")
    configure_file(\"${desktop_sources}/velmorant.desktop.in\" \"${desktop_files}/installed/velmorant.desktop\" @ONLY)
    file(INSTALL \"${desktop_files}/installed/velmorant.desktop\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")")
install(FILES ${VELMORANT_TUNE} DESTINATION ${VELMORANT_DATA_DIR})
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/assets/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${VELMORANT_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop_files}/velmorant.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${desktop_sources}/copyright ${desktop_files}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmorant)

# The package needs only the program: installing must not build the test suites first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmorant)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${VELMORANT_DEVELOPER}")
set(CPACK_PACKAGE_CONTACT "${VELMORANT_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tongue-in-cheek citizenship test for Baden")
set(CPACK_PACKAGE_DESCRIPTION [[Der Velmorant asks fifteen questions on the capital, anthem, arch-enemy,
neighbours, rivers, flag, dialect, history and economy of Baden, told with
regional humour and a running joke against the Swabian neighbours.
The first nine questions must be answered right at the first try, the others
allow three tries. Those who pass are declared citizens and may show or print
a certificate with their name and the date; those who fail get a jump code
that takes them straight back to the question on the next start.
The user interface is German.]])
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELMORANT_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Linked libraries (Qt) come from dpkg-shlibdeps; the rest is loaded at run time: FluidSynth and
# libcups (dlopen), a General MIDI SoundFont, Qt's German strings and the fonts the windows are laid out
# for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libfluidsynth3, libcups2, timgm6mb-soundfont | sf2-soundfont-gm, qt6-translations-l10n, fonts-freefont-ttf, \
fonts-liberation, fonts-urw-base35, fonts-dancingscript, fonts-comic-neue")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
