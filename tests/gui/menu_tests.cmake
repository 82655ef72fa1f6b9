# test_gui_menus: menu trees installed on real main windows (needs the X server).
find_package(Qt6 REQUIRED COMPONENTS Test)
file(GLOB menu_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/menu_*.cpp)
zen_add_test(test_gui_menus SOURCES ${menu_test_sources} LIBS zen_gui Qt6::Test)
