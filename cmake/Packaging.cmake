# Installation of the Linux program and its packages. `cmake --install`
# puts both programs, their manual pages, the desktop entry, MIME package,
# AppStream metainfo, icons, copyright and changelog in the prefix's standard
# places; `cpack -G DEB` in the build folder makes a .deb of the same,
# installed below /usr. Debian's own triggers refresh the MIME and desktop
# databases when the package is installed.
include(GNUInstallDirs)

# The manual pages and the Debian changelog carry the project's version and
# are installed compressed, as Debian keeps them.
set(documents)
foreach(page man/itemtool.1 man/itemview.1 doc/changelog)
  get_filename_component(name ${page} NAME)
  configure_file(${PROJECT_SOURCE_DIR}/data/${name}.in ${CMAKE_BINARY_DIR}/${page} @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${page}.gz
    COMMAND gzip -9 -n -f -k ${CMAKE_BINARY_DIR}/${page}
    DEPENDS ${CMAKE_BINARY_DIR}/${page}
    VERBATIM)
  list(APPEND documents ${CMAKE_BINARY_DIR}/${page}.gz)
endforeach()
add_custom_target(itemview_documents ALL DEPENDS ${documents})

# The entry's Exec names the program where it is finally installed (the
# prefix at install time, which CPack sets too).
install(TARGETS itemview itemtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/man/itemtool.1.gz ${CMAKE_BINARY_DIR}/man/itemview.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/itemview.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PROJECT_SOURCE_DIR}/data/io.github.itemview.itemview.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ITEMVIEW_SVG_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${ITEMVIEW_ICON_SIZES})
  install(FILES ${ITEMVIEW_ICON_DIR}/${size}/itemview.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(CODE "
  set(bindir \"${CMAKE_INSTALL_BINDIR}\")
  if(NOT IS_ABSOLUTE \"\${bindir}\")
    set(bindir \"\${CMAKE_INSTALL_PREFIX}/\${bindir}\")
  endif()
  set(datadir \"${CMAKE_INSTALL_DATADIR}\")
  if(NOT IS_ABSOLUTE \"\${datadir}\")
    set(datadir \"\${CMAKE_INSTALL_PREFIX}/\${datadir}\")
  endif()
  file(READ \"${PROJECT_SOURCE_DIR}/data/itemview.desktop.in\" entry)
  string(REPLACE \"@ITEMVIEW_EXEC@\" \"\\\"\${bindir}/itemview\\\"\" entry \"\${entry}\")
  set(target \"\$ENV{DESTDIR}\${datadir}/applications/itemview.desktop\")
  message(STATUS \"Installing: \${target}\")
  file(WRITE \"\${target}\" \"\${entry}\")
  # Straight into a live system (no staging folder): refresh its databases.
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    execute_process(COMMAND update-mime-database \"\${datadir}/mime\" OUTPUT_QUIET ERROR_QUIET)
    execute_process(COMMAND update-desktop-database \"\${datadir}/applications\" OUTPUT_QUIET ERROR_QUIET)
  endif()
")

set(CPACK_PACKAGE_NAME itemview)
set(CPACK_PACKAGE_VENDOR "the itemview developers")
set(CPACK_PACKAGE_CONTACT "the itemview developers <itemview@users.noreply.github.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${ITEMVIEW_DESCRIPTION}: shows, edits and converts Diablo items")
# Lines of the extended description stay within 80 columns and none starts
# with a dot.
set(CPACK_PACKAGE_DESCRIPTION "Shows the attributes of one item of the game Diablo (1996), as
stored in an item file, edits them, and converts the item between the
three item-file formats .ITM, .DIE and .MIF. It also lists the items of
a player's save game (.sv) and exports them as item files, only reading
the save: a window (itemview) and a command line (itemtool).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Only the program: no test or build tools.
set(CPACK_COMPONENTS_ALL Unspecified)
set(CPACK_DEB_COMPONENT_INSTALL OFF)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)  # "games" is for games in /usr/games
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the Qt and C++ libraries it links
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")

include(CPack)
