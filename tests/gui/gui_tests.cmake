# test_gui_windows: windows, controls, sheets, drops and system services on the real X
#   server.
# test_gui_loop: the event loop, quitting, unhandled exceptions and files handed to the
#   application, each in a run of the probe program.
# test_gui_serial: a real key held down, the screen and the compositor selection; runs
#   alone, and its command releases the key whatever happens.
zen_add_test(test_gui_windows
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_construct_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/window_controls_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/window_sheet_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/window_drop_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/system_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/caption_test.cpp
  LIBS zen_gui_test_support
  # Sheets and modal windows take the keyboard of the one X server all tests share.
  RUN_SERIAL)

add_executable(gui_probe ${CMAKE_CURRENT_LIST_DIR}/gui_probe.cpp)
target_link_libraries(gui_probe PRIVATE zen_gui)
zen_add_test(test_gui_loop
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_loop_test.cpp
  LIBS zen_gui_test_support)
target_compile_definitions(test_gui_loop PRIVATE GUI_PROBE="$<TARGET_FILE:gui_probe>")
add_dependencies(test_gui_loop gui_probe)

pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
add_executable(test_gui_serial ${CMAKE_CURRENT_LIST_DIR}/serial_screen_test.cpp)
target_link_libraries(test_gui_serial PRIVATE zen_gui_test_support PkgConfig::XCB
  GTest::gtest Threads::Threads)
add_test(NAME test_gui_serial
  COMMAND sh -c "trap 'xdotool keyup alt' EXIT; \"$0\"" $<TARGET_FILE:test_gui_serial>)
set_tests_properties(test_gui_serial PROPERTIES RUN_SERIAL TRUE TIMEOUT 120)

# test_gui_desktop: the real dialogs and message boxes, with an empty home folder.
add_executable(test_gui_desktop ${CMAKE_CURRENT_LIST_DIR}/desktop_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/gui_test_support.cpp)
target_link_libraries(test_gui_desktop PRIVATE zen_gui Qt6::Test GTest::gtest Threads::Threads)
target_compile_definitions(test_gui_desktop PRIVATE
  ZENITHOR_ICON="${CMAKE_SOURCE_DIR}/app/zenithor.png")
add_test(NAME test_gui_desktop
  COMMAND ${CMAKE_SOURCE_DIR}/tests/own-display.sh $<TARGET_FILE:test_gui_desktop>)
set_tests_properties(test_gui_desktop PROPERTIES TIMEOUT 300)
