# The test support library, for the tests and the benchmarks; whichever comes first
# defines it.
#   zen_test_support: scratch folders, the recording responder, GUI input, event traces,
#     coded pictures and frame-numbered colours, and the movie encoder (zen_test_encoder).
#   zen_program_test_support: the program's start-up and end, for tests and benchmarks
#     that run the real main window.
#   zen_gui_test_main: the main of GUI test programs (GoogleTest inside the framework, on
#     the X server ctest starts for the program).
#   zen_offscreen_test_main: the main of test programs that need no display.
include(${CMAKE_CURRENT_LIST_DIR}/movie_encoder.cmake)
if(NOT TARGET zen_test_support)
  find_package(GTest REQUIRED)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  set(dir ${CMAKE_CURRENT_LIST_DIR})
  add_library(zen_test_support STATIC
    ${dir}/scratch_folder.cpp ${dir}/scratch_folder.h
    ${dir}/recording_responder.cpp ${dir}/recording_responder.h
    ${dir}/gui_input.cpp ${dir}/gui_input.h
    ${dir}/event_trace.cpp ${dir}/event_trace.h
    ${dir}/coded_pictures.cpp ${dir}/coded_pictures.h
    ${dir}/frame_colours.cpp ${dir}/frame_colours.h)
  target_link_libraries(zen_test_support
    PUBLIC zen_test_encoder zen_coreimage zen_gui Qt6::Test GTest::gtest)

  add_library(zen_program_test_support STATIC
    ${dir}/program_session.cpp ${dir}/program_session.h)
  target_link_libraries(zen_program_test_support PUBLIC zenithor_program)

  add_library(zen_gui_test_main STATIC ${dir}/gui_test_main.cpp ${dir}/gui_test_main.h)
  target_link_libraries(zen_gui_test_main PUBLIC zen_gui GTest::gtest)
  add_library(zen_offscreen_test_main STATIC ${dir}/offscreen_test_main.cpp)
  target_link_libraries(zen_offscreen_test_main PUBLIC Qt6::Gui GTest::gtest)
endif()
