# CPack: the Debian package on Linux, the zip on Windows (scripts/package.sh
# makes both). Directories get the usual 0755 whatever the builder's umask.
set(CPACK_PACKAGE_NAME tessavo)
set(CPACK_PACKAGE_VENDOR "the Tessavo developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plan how floor planks are laid in a rectangular room")
# Lines of the package's long description, each within 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tessavo draws a room and the rows of planks to scale, computes every joint,"
  "numbers the planks and carries each row's offcut on to the next row."
  "The companion tessavo-plan writes plan files from sizes and reports the"
  "layout, the broken laying rules and the cut list on the command line.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://tessavo.org/)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tessavo-${PROJECT_VERSION}-windows)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The sheet's font, named in companion/sheet_canvas.cpp; the libraries'
  # packages are added to these from the binaries.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the Tessavo developers <developers@tessavo.org>")
  # The files go where the build's prefix says, so that the paths built into
  # the binaries (the companion's messages) are where the package puts them.
  set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})

  # Debian's place for the licence and the changelog, compressed as policy asks.
  set(doc ${CMAKE_INSTALL_DATADIR}/doc/tessavo)
  install(FILES packaging/copyright DESTINATION ${doc})
  add_custom_command(OUTPUT changelog.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog changelog
    COMMAND gzip -9nf changelog
    DEPENDS packaging/changelog
    VERBATIM)
  add_custom_target(changelog ALL DEPENDS changelog.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${doc})
endif()

include(CPack)
