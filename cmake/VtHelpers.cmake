# vt_add_library(name SOURCES... [DEPS...])
function(vt_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# vt_add_test(name SOURCES... [DEPS...] [RESOURCE_LOCK lock]): one GoogleTest program, its cases
# registered with CTest; cases that share a daemon or a loopback address name the same lock.
# Every case runs with Qt's offscreen platform (windows need no display, also in the programs an
# end-to-end case starts) and may take up to ten minutes, so that a slow machine or a sanitizer
# slows a case down without failing it.
function(vt_add_test name)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  set(properties TIMEOUT 600 ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  if(ARG_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES ${properties})
endfunction()

# vt_add_fuzzer(name SOURCES... [DEPS...] [CORPUS dir] [MAX_LEN bytes]): a libFuzzer target,
# built only with -DVT_FUZZ=ON (clang). scripts/test runs every one of them for a bounded time on
# its corpus, with inputs up to MAX_LEN bytes when given (libFuzzer's own default otherwise).
function(vt_add_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS;MAX_LEN" "SOURCES;DEPS" ${ARGN})
  if(NOT VT_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzzers ${name})
  set_property(GLOBAL APPEND PROPERTY VT_FUZZERS "${name}|${ARG_CORPUS}|${ARG_MAX_LEN}")
endfunction()
