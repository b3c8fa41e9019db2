# itemview_header_only(target folder...): gives `target` the build machine's
# header-only libraries (CLI11's "CLI", nlohmann-json's "nlohmann") in a
# cross build, where the target system has no package of them. Only their
# folders are linked into the build tree, not the rest of the build
# machine's include folder; each is found where the build machine keeps it
# (CMAKE_INCLUDE_PATH or CMAKE_PREFIX_PATH first, then the usual folders).
function(itemview_header_only target)
  set(header_only ${CMAKE_BINARY_DIR}/header-only)
  file(MAKE_DIRECTORY ${header_only})
  foreach(dir ${ARGN})
    find_path(itemview_${dir}_include ${dir} NO_CMAKE_FIND_ROOT_PATH
      PATHS /usr/local/include /usr/include REQUIRED)
    file(CREATE_LINK ${itemview_${dir}_include}/${dir} ${header_only}/${dir} SYMBOLIC)
  endforeach()
  target_include_directories(${target} SYSTEM INTERFACE ${header_only})
endfunction()
