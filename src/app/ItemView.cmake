# ItemView.exe: the window program (Windows only).
if(WIN32)
  add_executable(ItemView WIN32 ${CMAKE_CURRENT_LIST_DIR}/itemview_main.cpp)
  target_link_libraries(ItemView PRIVATE
    itemview_ui_win32 itemview_ui_win32_resources itemview_shell_win32)
  set_target_properties(ItemView PROPERTIES OUTPUT_NAME ItemView)
  itemview_warnings(ItemView)
endif()
