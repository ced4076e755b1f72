# Warnings are errors in our own code; third-party code keeps its own rules.
function(qvo_strict_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Werror -Wno-unused-parameter -Wno-missing-field-initializers)
endfunction()

# qvo_add_test(<name> LABEL <labels> SOURCES <files...> [LIBS <libs...>])
# One GoogleTest executable whose cases CTest runs under every label of
# <labels> (a list). Cases of a ThreadSanitizer build (label tsan) are named
# with the suffix ".tsan", apart from the same cases of the plain build.
function(qvo_add_test name)
  cmake_parse_arguments(T "" "" "LABEL;SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    message(FATAL_ERROR "qvo_add_test(${name}): a LABEL is required")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  qvo_strict_warnings(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(suffix "")
  if("tsan" IN_LIST T_LABEL)
    set(suffix ".tsan")
  endif()
  gtest_discover_tests(${name} TEST_SUFFIX "${suffix}" DISCOVERY_TIMEOUT 60)
  # The labels go on once the cases are known: handed through the
  # discovery, a list of labels would arrive as its first label alone.
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${labels_file}
    "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${T_LABEL}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
endfunction()

# qvo_add_tsan_test(<name> LABEL <label> SOURCES <files...>)
# The same tests once more against a ThreadSanitizer build of the host
# (qvo_host_tsan), for code whose correctness depends on its locking.
function(qvo_add_tsan_test name)
  # ThreadSanitizer's run time does not mix with another sanitizer's.
  if(QVO_SANITIZE)
    return()
  endif()
  cmake_parse_arguments(T "" "LABEL" "SOURCES" ${ARGN})
  qvo_add_test(${name} LABEL "${T_LABEL};tsan" SOURCES ${T_SOURCES} LIBS qvo_host_tsan)
  target_compile_options(${name} PRIVATE -fsanitize=thread)
  target_link_options(${name} PRIVATE -fsanitize=thread)
endfunction()

# A test that needs a real X display runs as one process under a virtual
# display of its own, which must not reset when its last client leaves
# between two tests. Nobody looks at that display: error dialogs answer at
# once instead of waiting for a button.
find_program(QVO_XVFB_RUN xvfb-run)
function(qvo_add_display_test name)
  cmake_parse_arguments(T "" "LABEL;SCREEN" "SOURCES;LIBS" ${ARGN})
  if(NOT T_SCREEN)
    set(T_SCREEN 1280x1024x24)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  qvo_strict_warnings(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT QVO_XVFB_RUN)
    message(WARNING "xvfb-run not found: ${name} is not registered (tools/install-deps.sh installs it)")
    return()
  endif()
  string(REGEX REPLACE "_test$" "" test_name ${name})
  add_test(NAME ${test_name} COMMAND ${QVO_XVFB_RUN} -a -s "-screen 0 ${T_SCREEN} -noreset" $<TARGET_FILE:${name}>)
  set_tests_properties(${test_name} PROPERTIES LABELS "${T_LABEL}" TIMEOUT 120 ENVIRONMENT "QVO_NO_DIALOGS=1")
endfunction()

# qvo_host_link(<libraries...>)
# Links third-party libraries into the host library and its
# ThreadSanitizer twin alike.
function(qvo_host_link)
  foreach(host qvo_host qvo_host_tsan)
    target_link_libraries(${host} PUBLIC ${ARGN})
  endforeach()
endfunction()

# qvo_add_benchmark(<name> SOURCES <files...> [LIBS <libs...>])
# A Google Benchmark program: built with everything, run by hand, never
# part of the tests. Without Google Benchmark it is left out.
find_package(benchmark QUIET)
function(qvo_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  qvo_strict_warnings(${name})
endfunction()

# qvo_check_module(<name> SOURCES <files...> LIBS <libs...>)
# A test build of the game module (<name>.q86 in build/tests/modules): a
# check main of its own over the module's libraries <libs>, exporting only
# what the host looks for, as the game module does.
function(qvo_check_module name)
  cmake_parse_arguments(M "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${M_SOURCES})
  target_link_libraries(${name} PRIVATE check_output ${M_LIBS})
  target_link_options(${name} PRIVATE
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/module/engine/exports.map -Wl,-z,defs)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".q86"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/modules
    LINK_DEPENDS ${PROJECT_SOURCE_DIR}/module/engine/exports.map)
  qvo_strict_warnings(${name})
endfunction()
