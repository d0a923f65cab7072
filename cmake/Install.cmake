# `cmake --install build --prefix P`: P/bin/spook, the assets in P/share/spook/, a desktop entry and an icon.
# `cpack -G DEB` (from the build folder) packages the same tree under /usr.

install(TARGETS spook RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/spook)
install(FILES packaging/spook.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/spook.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME spook)
set(CPACK_PACKAGE_VENDOR "Spook")
set(CPACK_PACKAGE_CONTACT "Spook developers <spook@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A ghost haunts a side-view house: a puzzle game for touch screens")
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries it links (SDL2 and friends) are read off the binary; the UI font is a file it opens.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_GENERATOR DEB)
include(CPack)
