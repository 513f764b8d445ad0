# suite_library(<target> [DEPS <targets>...] [SOURCES <extra sources>...])
# A static library of every .cpp file in the calling folder (not its sub-folders).
function(suite_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources AND NOT ARG_SOURCES)
    # A folder whose code has not landed yet still names its dependencies.
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources} ${ARG_SOURCES})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# suite_tests(<library target> [PROGRAM <name>] [SHARDS <n>] [DEPS <targets>...]
#             [SOURCES <extra sources>...])
# One test program of every .cpp file in the folder's tests/, labelled with the folder's path.
# The program is <library target>_tests unless PROGRAM names it (a library of several folders
# has one test program per folder). SHARDS splits a long program into n ctest tests
# (<program>_1 of n ...), each running every n-th of its test cases (GoogleTest's sharding),
# so that each stays well within ctest's time-out on a busy machine and they run side by side.
function(suite_tests target)
  if(NOT SUITE_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "PROGRAM;SHARDS" "DEPS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources AND NOT ARG_SOURCES)
    return()
  endif()
  file(RELATIVE_PATH label ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(exe ${target}_tests)
  if(ARG_PROGRAM)
    set(exe ${ARG_PROGRAM})
  endif()
  add_executable(${exe} ${sources} ${ARG_SOURCES})
  target_link_libraries(${exe} PRIVATE ${target} ${ARG_DEPS} testsupport GTest::gtest GTest::gmock)
  if(SUITE_FUZZ)
    # Only the libraries the fuzz programs link need the fuzzer's coverage hooks.
    target_compile_options(${exe} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
  if(SUITE_TESTS_O0)
    target_compile_options(${exe} PRIVATE -O0)
  endif()
  if(SUITE_PCH)
    suite_test_pch()
    target_precompile_headers(${exe} REUSE_FROM suite_test_pch)
  endif()
  target_compile_definitions(${exe} PRIVATE
    SUITE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    SUITE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  # One ctest test per program, or per shard: a process per test case would cost more in
  # start-up under the sanitizers than the cases themselves. Leaks that outside libraries keep
  # for the process's life are not ours to report.
  set(environment "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/testsupport/lsan.supp;QT_QPA_PLATFORM=offscreen")
  if(NOT ARG_SHARDS)
    add_test(NAME ${exe} COMMAND ${exe} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${exe} PROPERTIES LABELS ${label} ENVIRONMENT "${environment}")
    set_property(TARGET ${exe} PROPERTY SUITE_CTEST_NAMES ${exe})
    return()
  endif()
  set(names)
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(name ${exe}_${number}_of_${ARG_SHARDS})
    add_test(NAME ${name} COMMAND ${exe} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES LABELS ${label}
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
    list(APPEND names ${name})
  endforeach()
  set_property(TARGET ${exe} PROPERTY SUITE_CTEST_NAMES ${names})
endfunction()

# suite_tests_properties(<program> <property> <value> ...): sets the ctest properties of a
# test program of suite_tests on each of its ctest tests (one, or one a shard).
function(suite_tests_properties exe)
  get_property(names TARGET ${exe} PROPERTY SUITE_CTEST_NAMES)
  set_tests_properties(${names} PROPERTIES ${ARGN})
endfunction()

# suite_test_pch(): the target suite_test_pch, once, whose precompiled GoogleTest header every
# test program reuses (reading gtest.h costs about as much as compiling a small test file).
# Its flags are those every test program has (the test programs only add definitions of their
# own, which leave the header alone).
function(suite_test_pch)
  if(TARGET suite_test_pch)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/suite_test_pch.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled header's own translation unit.\n")
  add_library(suite_test_pch OBJECT ${source})
  target_link_libraries(suite_test_pch PRIVATE testsupport GTest::gtest GTest::gmock)
  if(SUITE_FUZZ)
    target_compile_options(suite_test_pch PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
  if(SUITE_TESTS_O0)
    target_compile_options(suite_test_pch PRIVATE -O0)
  endif()
  target_precompile_headers(suite_test_pch PRIVATE <gtest/gtest.h>)
endfunction()

# suite_benchmark(<name> SOURCES <files>... [DEPS <targets>...] [DEFINES <definitions>...]
#                 [HOST] [ALWAYS] [RUN <arguments>...] [TIMEOUT <seconds>])
# A benchmark of the calling folder, its sources in the folder's tests/benchmark/: a program
# that prints how long a piece of work takes beside a floor or a peer, not a test. With RUN,
# ctest runs it with those (small) arguments to see that it works. HOST: it starts zubhost in
# another process and may load the resource library. ALWAYS: built without the tests too.
function(suite_benchmark name)
  cmake_parse_arguments(ARG "HOST;ALWAYS" "TIMEOUT" "SOURCES;DEPS;DEFINES;RUN" ${ARGN})
  if(NOT SUITE_TESTS AND NOT ARG_ALWAYS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_compile_definitions(${name} PRIVATE SUITE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ${ARG_DEFINES})
  if(ARG_HOST)
    target_compile_definitions(${name} PRIVATE ZUBHOST_PROGRAM_PATH="$<TARGET_FILE:zubhost>"
      SUITE_RESOURCE_LIBRARY_DIR="${CMAKE_BINARY_DIR}/cmn/framework")
    add_dependencies(${name} zubhost resource_library)
  endif()
  if(NOT ARG_RUN OR NOT SUITE_TESTS)
    return()
  endif()
  file(RELATIVE_PATH label ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  add_test(NAME ${name} COMMAND ${name} ${ARG_RUN})
  set_tests_properties(${name} PROPERTIES LABELS ${label}
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/testsupport/lsan.supp;QT_QPA_PLATFORM=offscreen")
  if(ARG_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()
