# itemview_header_only_library(target folder package imported): an interface
# library `target` for a header-only library (CLI11's folder "CLI", package
# CLI11, target CLI11::CLI11). Natively it is the installed package; in a
# cross build, where the target system has no package of it, only its folder
# is linked into the build tree from the build machine, not the rest of the
# build machine's include folder. The folder is found where the build machine
# keeps it (CMAKE_INCLUDE_PATH or CMAKE_PREFIX_PATH first, then the usual
# folders).
function(itemview_header_only_library target folder package imported)
  add_library(${target} INTERFACE)
  if(NOT CMAKE_CROSSCOMPILING)
    find_package(${package} CONFIG REQUIRED)
    target_link_libraries(${target} INTERFACE ${imported})
    return()
  endif()
  set(header_only ${CMAKE_BINARY_DIR}/header-only)
  file(MAKE_DIRECTORY ${header_only})
  find_path(itemview_${folder}_include ${folder} NO_CMAKE_FIND_ROOT_PATH
    PATHS /usr/local/include /usr/include REQUIRED)
  file(CREATE_LINK ${itemview_${folder}_include}/${folder} ${header_only}/${folder} SYMBOLIC)
  target_include_directories(${target} SYSTEM INTERFACE ${header_only})
endfunction()
