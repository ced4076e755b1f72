# Fuzz targets for every reader of outside data, each beside the code it
# reads with. A target is one source, <name>_fuzz.cpp, defining
# LLVMFuzzerTestOneInput, built two ways:
# - in the fuzzing build (QVO_FUZZ, clang, `make fuzz`): <name>_fuzz, a
#   libFuzzer program in build-fuzz/fuzz/, run by tools/fuzz.sh;
# - in the ordinary build: <name>_replay and its AddressSanitizer twin
#   <name>_asan_replay, a plain main that feeds the target its inputs once:
#   its committed corpus, every input that ever found a fault
#   (<inputs>/regressions/) and the sample data and fixtures named as
#   seeds; an input that hangs, or a file left in the temporary folder,
#   fails it (tests/fuzz/fuzz_replay_main.cpp). Both run under the label
#   fuzz-regressions and their folder's.
#   Where clang is installed, the ordinary build's <name>_fuzz builds the
#   libFuzzer program in the fuzzing build folder (QVO_FUZZ_BUILD).
# tools/fuzz.sh reads fuzz/targets.txt in the build folder: one line a
# target, its name, its corpus, its regressions and its seed folders.

set(QVO_FUZZ_LIST ${CMAKE_BINARY_DIR}/fuzz/targets.txt)
file(WRITE ${QVO_FUZZ_LIST} "")
add_custom_target(fuzz_targets)

set(QVO_FUZZ_BUILD ${PROJECT_SOURCE_DIR}/build-fuzz CACHE PATH "The fuzzing build folder of `make fuzz`")
find_program(QVO_CLANGXX clang++)

# The replays' main is the same for every target and needs none of the
# project's code: compiled once, linked into each replay.
if(NOT QVO_FUZZ)
  add_library(qvo_fuzz_replay_main OBJECT ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_replay_main.cpp)
  target_compile_options(qvo_fuzz_replay_main PRIVATE ${QVO_TEST_COMPILE_OPTIONS})
  qvo_strict_warnings(qvo_fuzz_replay_main)
endif()

# qvo_fuzz_target(<name> [LIBS <libraries...>] [INPUTS <folder>] [SOURCE_FOLDER <folder>]
#                  [SEEDS <folders or files...>])
# <name>_fuzz.cpp of the calling folder (or of its SOURCE_FOLDER) over
# <libraries> (default: the
# module on the fake host, qvo_fuzz_host), with its corpus in
# <folder>/corpus and its faults in <folder>/regressions (default folder:
# <name> beside the source).
function(qvo_fuzz_target name)
  cmake_parse_arguments(F "" "INPUTS;SOURCE_FOLDER" "LIBS;SEEDS" ${ARGN})
  cmake_path(SET source NORMALIZE ${CMAKE_CURRENT_SOURCE_DIR}/${F_SOURCE_FOLDER}/${name}_fuzz.cpp)
  if(NOT F_INPUTS)
    set(F_INPUTS ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  endif()
  if(NOT F_LIBS)
    set(F_LIBS qvo_fuzz_host)
  endif()
  set(folder ${F_INPUTS})
  string(JOIN "|" seeds ${F_SEEDS})
  file(APPEND ${QVO_FUZZ_LIST} "${name}|${folder}/corpus|${folder}/regressions|${seeds}\n")

  if(QVO_FUZZ)
    add_executable(${name}_fuzz ${source})
    target_link_libraries(${name}_fuzz PRIVATE ${F_LIBS})
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name}_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(fuzz_targets ${name}_fuzz)
    return()
  endif()

  add_library(${name}_replay_objects OBJECT ${source})
  target_link_libraries(${name}_replay_objects PRIVATE ${F_LIBS})
  target_compile_options(${name}_replay_objects PRIVATE ${QVO_TEST_COMPILE_OPTIONS})
  qvo_strict_warnings(${name}_replay_objects)
  # Labelled fuzz-regressions and after the folder of the target's source.
  cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
  cmake_path(GET relative PARENT_PATH source_folder)
  qvo_test_folder_label(folder_label ${source_folder})
  foreach(variant replay asan_replay)
    set(exe ${name}_${variant})
    add_executable(${exe} $<TARGET_OBJECTS:${name}_replay_objects> $<TARGET_OBJECTS:qvo_fuzz_replay_main>)
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME fuzz_${exe} COMMAND ${exe} ${folder}/corpus ${folder}/regressions ${F_SEEDS})
    set_tests_properties(fuzz_${exe} PROPERTIES LABELS "fuzz-regressions;${folder_label}" ENVIRONMENT "${QVO_TEST_ENVIRONMENT}")
  endforeach()
  target_link_libraries(${name}_replay PRIVATE ${F_LIBS})
  # The twins of libraries declared in later folders are known only once
  # every folder is read.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL qvo_link_fuzz_twins [[${name}_asan_replay]] [[${F_LIBS}]])")

  if(QVO_CLANGXX)
    add_custom_target(${name}_fuzz
      COMMAND ${CMAKE_COMMAND} -E env CC=clang CXX=clang++
              bash ${PROJECT_SOURCE_DIR}/tools/configure.sh ${QVO_FUZZ_BUILD} -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVO_FUZZ=ON
      COMMAND ${CMAKE_COMMAND} --build ${QVO_FUZZ_BUILD} --target ${name}_fuzz
      COMMENT "Building ${QVO_FUZZ_BUILD}/fuzz/${name}_fuzz in the fuzzing build"
      USES_TERMINAL VERBATIM)
  endif()
endfunction()

function(qvo_link_fuzz_twins exe libraries)
  qvo_twins_of(twins asan ${libraries})
  target_link_libraries(${exe} PRIVATE ${twins})
endfunction()
