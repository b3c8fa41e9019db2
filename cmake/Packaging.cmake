# Packages of the Linux program: `cpack -G DEB` in the build folder makes a
# .deb of what `cmake --install` puts in place (the program, its desktop
# entry, MIME package and icon), installed below /usr. Debian's own triggers
# refresh the MIME and desktop databases when the package is installed.
if(WIN32 OR NOT TARGET itemview)
  return()
endif()

set(CPACK_PACKAGE_NAME itemview)
set(CPACK_PACKAGE_VENDOR "the itemview developers")
set(CPACK_PACKAGE_CONTACT "the itemview developers <itemview@users.noreply.github.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${ITEMVIEW_DESCRIPTION}: shows and converts Diablo item files")
set(CPACK_PACKAGE_DESCRIPTION
  "Shows the attributes of one item of the game Diablo (1996), as stored in an item file, and converts it between the three item-file formats .ITM, .DIE and .MIF.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Only the program: no test or build tools.
set(CPACK_COMPONENTS_ALL Unspecified)
set(CPACK_DEB_COMPONENT_INSTALL OFF)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the Qt and C++ libraries it links
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")

include(CPack)
