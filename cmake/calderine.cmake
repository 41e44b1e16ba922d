# Helpers every folder uses: one static library per folder, one test program per test folder.

# calderine_library(<target> [DEPS <targets...>] [PUBLIC_DEPS <targets...>])
# Builds every .cpp of the current folder into a static library.
function(calderine_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_DEPS" ${ARGN})
  calderine_check_layer_deps(${ARG_DEPS} ${ARG_PUBLIC_DEPS})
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

# calderine_read_layers(<table>): reads the table of layers into global properties: the folders in
# order (CALDERINE_FOLDERS), and per folder its rank and its "only=" list.
function(calderine_read_layers table)
  file(STRINGS ${table} lines REGEX "^[0-9]")
  set(folders)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(GET fields 0 rank)
    list(GET fields 1 folder)
    list(APPEND folders ${folder})
    set_property(GLOBAL PROPERTY CALDERINE_RANK_${folder} ${rank})
    foreach(field IN LISTS fields)
      if(field MATCHES "^only=(.*)$")
        string(REPLACE "," ";" only "${CMAKE_MATCH_1}")
        set_property(GLOBAL PROPERTY CALDERINE_ONLY_${folder} ${only})
      endif()
    endforeach()
  endforeach()
  set_property(GLOBAL PROPERTY CALDERINE_FOLDERS ${folders})
endfunction()

# Refuses, at configure time, a library of a folder that links a library of a higher folder.
# A folder's library is named after the folder with "/" as "_".
function(calderine_check_layer_deps)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  get_property(rank GLOBAL PROPERTY CALDERINE_RANK_${folder})
  if(rank STREQUAL "")
    return()
  endif()
  get_property(only GLOBAL PROPERTY CALDERINE_ONLY_${folder})
  get_property(folders GLOBAL PROPERTY CALDERINE_FOLDERS)
  foreach(dep IN LISTS ARGN)
    foreach(other IN LISTS folders)
      string(REPLACE "/" "_" other_target ${other})
      if(dep STREQUAL other_target)
        get_property(other_rank GLOBAL PROPERTY CALDERINE_RANK_${other})
        if(other_rank GREATER rank OR (only AND NOT other IN_LIST only))
          message(FATAL_ERROR "${folder} may not depend on ${other} (cmake/layers.txt)")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# calderine_screenshot_test(<name> <test target> <gtest filter>): the reviewers' screenshots, the
# disabled tests of the filter run on an X server of their own; written to build/screenshots.
function(calderine_screenshot_test name target filter)
  if(NOT CALDERINE_XVFB_RUN)
    return()
  endif()
  add_test(NAME ${name}
    COMMAND ${CALDERINE_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${target}>
      --gtest_also_run_disabled_tests --gtest_filter=${filter})
  set_tests_properties(${name} PROPERTIES LABELS screenshot
    ENVIRONMENT "CALDERINE_BIN_DIR=${CALDERINE_BIN_DIR};QT_QPA_PLATFORM=xcb;CALDERINE_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/platform/ui/lsan_xcb.supp")
endfunction()

# calderine_generated_files(<target> <generator> <folder> <comment> <out var> <file>...): the build
# runs the generator (a target of the build) with the folder resources/<folder> of the build tree,
# where it writes the files named; <target> stands for them, and <out var> gets their paths.
function(calderine_generated_files target generator folder comment out_var)
  set(dir ${CMAKE_BINARY_DIR}/resources/${folder})
  set(files)
  foreach(name ${ARGN})
    list(APPEND files ${dir}/${name})
  endforeach()
  add_custom_command(
    OUTPUT ${files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${generator} ${dir}
    DEPENDS ${generator}
    COMMENT "${comment}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${files})
  set(${out_var} ${files} PARENT_SCOPE)
endfunction()
