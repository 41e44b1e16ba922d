# Helpers every folder uses: one static library per folder, one test program per test folder.

# calderine_library(<target> [DEPS <targets...>] [PUBLIC_DEPS <targets...>])
# Builds every .cpp of the current folder into a static library.
function(calderine_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
endfunction()

# calderine_tests(<target> LABEL <label> [DEPS <targets...>])
# Builds every *_test.cpp of the current folder into one GoogleTest program labelled for ctest -L.
function(calderine_tests target)
  cmake_parse_arguments(ARG "" "LABEL" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
  add_executable(${target} ${sources} ${support})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${ARG_LABEL}" ENVIRONMENT "CALDERINE_BIN_DIR=${CALDERINE_BIN_DIR}")
endfunction()

# calderine_plugin(<target> <sources...>): a shared library in the program's plug-in folder.
function(calderine_plugin target)
  add_library(${target} SHARED ${ARGN})
  set_target_properties(${target} PROPERTIES
    PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CALDERINE_PLUGIN_DIR})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
