# bs_library(NAME SOURCES... [DEPS ...]): a static library of the project's own code.
function(bs_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE bs_warnings)
endfunction()

# bs_test(NAME SOURCES... DEPS ...): one GoogleTest executable registered with CTest.
function(bs_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main bs_warnings)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "BRIGHTSTAKE_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
      # A second variable goes through its own property: a list would be split into
      # separate properties on its way through test discovery.
      ENVIRONMENT_MODIFICATION "BRIGHTSTAKE_BINARY_DIR=set:${PROJECT_BINARY_DIR}")
endfunction()

# bs_bench(NAME SOURCES... DEPS ...): one Google Benchmark executable.
function(bs_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main bs_warnings)
endfunction()
