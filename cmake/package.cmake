# The Debian package (cpack -G DEB in the build folder): the program, the shell module it loads and its
# web-process extension in a private library folder, the .desktop entry, the AppStream metainfo and the hicolor
# icons. Dependencies are computed from the shared libraries the binaries link (dpkg-shlibdeps, from dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brivant)
# Each Debian release gets its own package, built on it against its libraries; the version says which
# (1.2.0+deb12, 1.2.0+deb13), so a system moving to the next release upgrades to that release's package.
file(STRINGS /etc/os-release _os_release REGEX "^(ID|VERSION_ID)=")
set(_release_suffix "")
if(_os_release MATCHES "(^|;)ID=debian(;|$)" AND _os_release MATCHES "VERSION_ID=\"?([0-9]+)")
  set(_release_suffix +deb${CMAKE_MATCH_1})
endif()
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}${_release_suffix})
set(CPACK_PACKAGE_VENDOR Brivant)
set(CPACK_PACKAGE_CONTACT "Brivant <desktop@brivant.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop app for the Brivant web application")
# CPack writes the summary as the synopsis line and this text, indented, as the extended description.
set(CPACK_PACKAGE_DESCRIPTION "Brivant in its own window: the web application loaded with the system
web engine, with files saved into a folder the user chose once, sign-in
through the default browser and back through a brivant: link, and desktop
notifications.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BRIVANT_PRODUCT_ORIGIN}/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The shell opens links with the desktop's default handler and notifies through the session's server; text fields
# are spell-checked with the hunspell dictionaries of the user's languages (the product's Serbian, and English).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, hunspell-sr, hunspell-en-us | hunspell-dictionary")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# What Debian policy asks of every binary package besides the program: its copyright and its changelog.
set(_doc ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${_doc})
set(_changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${_changelog}
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/debian/changelog > ${_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
  VERBATIM)
add_custom_target(brivant_changelog ALL DEPENDS ${_changelog})
install(FILES ${_changelog} DESTINATION ${_doc})

# The manual page, compressed as Debian installs them.
set(_manual ${CMAKE_BINARY_DIR}/brivant.1.gz)
add_custom_command(OUTPUT ${_manual}
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/linux/brivant.1 > ${_manual}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/linux/brivant.1
  VERBATIM)
add_custom_target(brivant_manual ALL DEPENDS ${_manual})
install(FILES ${_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

include(CPack)
