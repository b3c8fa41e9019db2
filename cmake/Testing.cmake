# GoogleTest: Debian's installed package natively; built from Debian's source
# package (/usr/src/googletest) when cross-compiling, since no prebuilt
# library exists for the target.
if(CMAKE_CROSSCOMPILING)
  if(NOT TARGET GTest::gtest_main)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# itemview_test(name source... [LIBS lib...]): one test executable, its
# cases discovered by CTest.
function(itemview_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  itemview_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "ITEMVIEW_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
