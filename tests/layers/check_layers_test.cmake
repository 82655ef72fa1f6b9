# The layer check on small trees of its own: each case writes one file with one include
# and expects the check to pass, or to fail naming the file and line.
# Run by ctest: cmake -DCHECK=<cmake/check_layers.cmake> -DWORK=<scratch folder> -P this file
set(cases
  # file                          include                          expected
  "platform/gui/a.cpp             platform/gui/b.h                 pass"
  "platform/gui/a.cpp             mainwindow/wndskybox.h           fail"
  "platform/gui/a.cpp             platform/movie/decode/movie.h    fail"
  "platform/coreimage/a.h         imaging/mbs_coreimageutils.h     fail"
  "platform/movie/player/a.cpp    platform/movie/decode/movie.h    pass"
  "platform/movie/decode/a.cpp    platform/movie/player/player.h   fail"
  "platform/png/a.cpp             ../../app/app.h                  fail"
  "imaging/a.cpp                  platform/coreimage/ciimage.h     pass"
  "imaging/a.cpp                  dialogs/dlgprogress.h            fail"
  "dialogs/a.cpp                  app/design.h                     pass"
  "dialogs/a.cpp                  app/app.h                        fail"
  "tests/player/a.cpp             tests/support/movie_encoder.h    pass"
  "tests/player/a.cpp             imaging/mbs_coreimageutils.h     fail"
  "bench/movie/a.cpp              mainwindow/wndskybox.h           fail"
  "mainwindow/a.cpp               app/app.h                        pass"
  "tests/mainwindow/a.cpp         mainwindow/wndskybox.h           pass")

set(failures 0)
foreach(case IN LISTS cases)
  string(REGEX MATCHALL "[^ ]+" words "${case}")
  list(GET words 0 file)
  list(GET words 1 included)
  list(GET words 2 expected)
  file(REMOVE_RECURSE "${WORK}")
  file(WRITE "${WORK}/${file}" "// a file\n#include \"${included}\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expected STREQUAL "pass" AND NOT status EQUAL 0)
    message(NOTICE "${file} including \"${included}\" should pass:\n${out}")
    math(EXPR failures "${failures} + 1")
  elseif(expected STREQUAL "fail")
    string(FIND "${out}" "${file}:2: error: layer break" at)
    if(status EQUAL 0 OR at EQUAL -1)
      message(NOTICE "${file} including \"${included}\" should fail at line 2:\n${out}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the layer check went wrong")
endif()
