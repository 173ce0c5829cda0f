# Installation and the Debian package: `cmake --install build` and `cpack` (from build/).
include(GNUInstallDirs)
install(TARGETS kestrava kestrava-sim kestrava-decode RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/kestrava.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/kestrava.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Manual pages go compressed, as Debian has them.
find_program(GZIP gzip REQUIRED)
foreach(page kestrava.1 kestrava-sim.1 kestrava-decode.1)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${page}.gz
                     COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/${page} >
                             ${CMAKE_BINARY_DIR}/${page}.gz
                     DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${page})
  list(APPEND KESTRAVA_MAN_PAGES ${CMAKE_BINARY_DIR}/${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${KESTRAVA_MAN_PAGES})
install(FILES ${KESTRAVA_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The README and the changelog under /usr/share/doc/kestrava, compressed as Debian has them
# (the changelog named as Debian names an upstream changelog).
foreach(doc README.md:README.md.gz CHANGELOG.md:changelog.gz)
  string(REPLACE ":" ";" pair ${doc})
  list(GET pair 0 source)
  list(GET pair 1 packed)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/${packed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
                     COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/${source} >
                             ${CMAKE_BINARY_DIR}/doc/${packed}
                     DEPENDS ${PROJECT_SOURCE_DIR}/${source})
  list(APPEND KESTRAVA_DOCS ${CMAKE_BINARY_DIR}/doc/${packed})
endforeach()
add_custom_target(docs ALL DEPENDS ${KESTRAVA_DOCS})
install(FILES ${KESTRAVA_DOCS} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrava)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "kestrava")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Kestrava developers <kestrava@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Service tool for Corvane elevator controllers")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Service tool for Corvane elevator controllers\n Terminal, live signal grid, test commands, communications log and replay\n over the controller's serial port. Includes a controller simulator.")
set(CPACK_DEBIAN_PACKAGE_SECTION "electronics")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # Debian's Qt 6 runtime packages, found by dpkg-shlibdeps
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")  # the windows' font's stand-in
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
include(CPack)
