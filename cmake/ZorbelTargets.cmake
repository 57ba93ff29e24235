# Helpers that give every target of the project the same shape.

# Warnings for the project's own code.
function(zorbel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # GCC 12 reports false -Wrestrict overlaps inside libstdc++'s string code at -O2 and above.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(ZORBEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# add_subdirectory for each listed folder that has a CMakeLists.txt yet.
function(zorbel_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# One library per client subsystem folder: zorbel_<folder>, built from every .cpp in the folder
# (and its sub-folders). Headers are included as "<folder>/<file>.h" from client/.
#   zorbel_client_library(<folder> [DEPENDS targets...])
function(zorbel_client_library folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(target zorbel_${folder})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/client")
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
    zorbel_warnings(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/client")
    target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
  endif()
  add_library(zorbel::${folder} ALIAS ${target})
endfunction()

# One GoogleTest program per test folder, built from every .cpp in it; each test case is its own CTest test.
#   zorbel_test_suite(<name> LIBS targets... [LABELS labels...] [COST n])
# COST tells a parallel ctest to start the suite's cases before cheaper ones (long whole-game runs).
function(zorbel_test_suite name)
  cmake_parse_arguments(ARG "" "COST" "LIBS;LABELS" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  set(target zorbel_tests_${name})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_definitions(${target} PRIVATE
    ZORBEL_CONTENT_DIR="${ZORBEL_CONTENT_DIR}"
    ZORBEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ZORBEL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  zorbel_warnings(${target})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${name}."
    PROPERTIES LABELS "${name};${ARG_LABELS}" COST ${ARG_COST}
    DISCOVERY_TIMEOUT 60)
endfunction()

# One Google Benchmark program: zorbel_benchmark(<name> SOURCES files... LIBS targets...).
# Every program links bench/common/alloc_counter.cpp, which counts heap allocations for the
# "allocations per ..." counters (read them with bench/common/alloc_counter.h).
function(zorbel_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/bench/common/alloc_counter.cpp")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_definitions(${name} PRIVATE
    ZORBEL_CONTENT_DIR="${ZORBEL_CONTENT_DIR}"
    ZORBEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bench")
  zorbel_warnings(${name})
endfunction()
