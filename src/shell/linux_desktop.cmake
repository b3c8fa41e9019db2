# Registration with the Linux desktop (no window toolkit): the item-file
# type, the desktop entry, the icon and the template, for the current user.
# The MIME package and the entry's template are the files of data/, built in.
set(itemview_data ${PROJECT_SOURCE_DIR}/data)
file(READ ${itemview_data}/itemview.xml ITEMVIEW_MIME_PACKAGE)
file(READ ${itemview_data}/itemview.desktop.in ITEMVIEW_DESKTOP_TEMPLATE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${itemview_data}/itemview.xml ${itemview_data}/itemview.desktop.in)
configure_file(${CMAKE_CURRENT_LIST_DIR}/linux_desktop_data.h.in
  ${CMAKE_CURRENT_BINARY_DIR}/desktop/shell/linux_desktop_data.h @ONLY)

add_library(itemview_desktop STATIC ${CMAKE_CURRENT_LIST_DIR}/linux_desktop.cpp)
target_include_directories(itemview_desktop PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/desktop)
target_link_libraries(itemview_desktop PUBLIC itemview_item)
itemview_warnings(itemview_desktop)
