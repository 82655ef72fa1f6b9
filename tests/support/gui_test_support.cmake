# zen_gui_test_support: responder, event pumping and input helpers for GUI tests, and a
# main for test executables that have none of their own.
if(NOT TARGET zen_gui_test_support)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_library(zen_gui_test_support STATIC
    ${CMAKE_CURRENT_LIST_DIR}/gui_test_support.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_test_support.h
    ${CMAKE_CURRENT_LIST_DIR}/gui_test_main.cpp)
  target_link_libraries(zen_gui_test_support PUBLIC zen_gui Qt6::Test GTest::gtest)
endif()
