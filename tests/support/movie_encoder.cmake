# zen_test_encoder: writes movies for the tests, the benchmarks and the demo movie tool.
# Included from tests/support and from tools/demo-movie, whichever comes first defines it.
if(NOT TARGET zen_test_encoder)
  add_library(zen_test_encoder STATIC
    ${CMAKE_CURRENT_LIST_DIR}/movie_encoder.cpp ${CMAKE_CURRENT_LIST_DIR}/movie_encoder.h)
  target_link_libraries(zen_test_encoder PUBLIC zen_gui PRIVATE PkgConfig::FFMPEG)
endif()
