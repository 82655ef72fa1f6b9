# Fails when a file includes a header from a layer it must not see (ARCHITECTURE.md).
# Every header is included by its path from the repository's root, so the compiler alone
# cannot tell a layer break; this check can, and the build runs it before it compiles
# anything. By hand: cmake -P cmake/check_layers.cmake
#
# Each rule: a folder (or the start of file names in one), then the folders (ending in /)
# and files its quoted includes may name. An include without a folder is the including
# file's neighbour. The longest matching rule holds; folders with no rule (app/,
# mainwindow/, tools/, and the tests and benchmarks of the program's own code) may include
# anything.
set(layer_rules
  "platform/gui/           platform/gui/"
  "platform/resources/     platform/resources/ platform/gui/"
  "platform/coreimage/     platform/coreimage/ platform/gui/"
  "platform/png/           platform/png/ platform/gui/"
  "platform/movie/decode/  platform/movie/decode/ platform/gui/"
  "platform/movie/player/  platform/movie/ platform/gui/"
  "imaging/                imaging/ platform/"
  "dialogs/                dialogs/ imaging/ platform/ app/design.h"
  # The platform's own tests and benchmarks: the platform and the shared test support,
  # which is the platform's too, but for the running program's start-up and end.
  "tests/support/          tests/support/ platform/"
  "tests/support/program_session  tests/support/ platform/ imaging/ dialogs/ mainwindow/ app/"
  "tests/coreimage/        tests/coreimage/ tests/support/ platform/"
  "tests/fuzz/             tests/fuzz/ tests/support/ platform/"
  "tests/gui/              tests/gui/ tests/support/ platform/"
  "tests/movie/            tests/movie/ tests/support/ platform/"
  "tests/player/           tests/player/ tests/support/ platform/"
  "tests/png/              tests/png/ tests/support/ platform/"
  "bench/support/bench_movies     bench/support/bench_movies.h tests/support/ platform/"
  "bench/movie/            bench/movie/ bench/support/bench_movies.h tests/support/ platform/"
  "bench/player/           bench/player/ bench/support/bench_movies.h tests/support/ platform/")

if(NOT ROOT)
  get_filename_component(ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

set(breaks 0)
foreach(rule IN LISTS layer_rules)
  string(REGEX MATCHALL "[^ ]+" words "${rule}")
  list(POP_FRONT words folder)
  # The longest folder holds: a file also under a longer ruled folder is checked there.
  set(deeper "")
  foreach(other IN LISTS layer_rules)
    string(REGEX MATCH "^[^ ]+" other_folder "${other}")
    string(FIND "${other_folder}" "${folder}" at)
    if(at EQUAL 0 AND NOT other_folder STREQUAL folder)
      list(APPEND deeper "${other_folder}")
    endif()
  endforeach()

  file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${folder}*.h" "${ROOT}/${folder}*.cpp")
  list(SORT files)
  foreach(file IN LISTS files)
    set(skip FALSE)
    foreach(other_folder IN LISTS deeper)
      string(FIND "${file}" "${other_folder}" at)
      if(at EQUAL 0)
        set(skip TRUE)
      endif()
    endforeach()
    if(skip)
      continue()
    endif()

    file(READ "${ROOT}/${file}" text)
    string(REGEX MATCHALL "#[ \t]*include[ \t]*\"[^\"\n]+\"" includes "${text}")
    foreach(include IN LISTS includes)
      string(REGEX REPLACE ".*\"(.+)\"" "\\1" included "${include}")
      if(NOT included MATCHES "/")
        continue()
      endif()
      set(allowed FALSE)
      foreach(word IN LISTS words)
        string(FIND "${included}" "${word}" at)
        if(at EQUAL 0 AND (word MATCHES "/$" OR included STREQUAL word))
          set(allowed TRUE)
        endif()
      endforeach()
      if(NOT allowed)
        string(FIND "${text}" "${include}" at)
        string(SUBSTRING "${text}" 0 ${at} before)
        string(REGEX MATCHALL "\n" newlines "${before}")
        list(LENGTH newlines number)
        math(EXPR number "${number} + 1")
        string(REPLACE ";" " " may "${words}")
        message(NOTICE "${file}:${number}: error: layer break: ${folder} includes \"${included}\"; "
                       "it may include only ${may} (see ARCHITECTURE.md)")
        math(EXPR breaks "${breaks} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(breaks GREATER 0)
  message(FATAL_ERROR "${breaks} include(s) cross a layer; the rules are in cmake/check_layers.cmake")
endif()
