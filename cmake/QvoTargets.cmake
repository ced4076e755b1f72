# Warnings are errors in our own code; third-party code keeps its own rules.
function(qvo_strict_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Werror -Wno-unused-parameter -Wno-missing-field-initializers)
endfunction()

# qvo_add_test(<name> LABEL <label> SOURCES <files...> [LIBS <libs...>])
# One GoogleTest executable whose cases CTest runs under <label>.
function(qvo_add_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    message(FATAL_ERROR "qvo_add_test(${name}): a LABEL is required")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  qvo_strict_warnings(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${T_LABEL}"
    DISCOVERY_TIMEOUT 60)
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
