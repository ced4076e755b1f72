# The build's vocabulary: our libraries and their sanitizer twins, tests and
# their twins, check modules and benchmarks. Every folder builds through
# these functions, so that the flags, the twins and the test registration
# are written once.

# Warnings are errors in our own code; third-party code keeps its own rules.
# The fuzzing build (clang) keeps them warnings: its compiler warns of
# other things than the one the project is held to.
function(qvo_strict_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra $<$<NOT:$<BOOL:${QVO_FUZZ}>>:-Werror> -Wno-unused-parameter -Wno-missing-field-initializers)
endfunction()

# Modules unload only without GCC's unique symbols; clang makes none.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(QVO_NO_GNU_UNIQUE -fno-gnu-unique)
else()
  set(QVO_NO_GNU_UNIQUE "")
endif()

# Our libraries and tests compile in unity batches: several sources to a
# compiler run, so that the headers they share are read once. Off, each
# source compiles on its own (slower, but a compile error points at one
# file).
option(QVO_UNITY_BUILD "Compile our libraries and tests in unity batches" ON)

# ---------------------------------------------------------------------------
# Sanitizer twins. Two kinds: asan (AddressSanitizer with
# UndefinedBehaviorSanitizer, for the module's code under hostile input) and
# tsan (ThreadSanitizer, for code whose correctness depends on its locking).
# A build with a sanitizer of its own (QVO_SANITIZE, `make ubsan`; QVO_FUZZ,
# `make fuzz`) makes no twins: their run times do not mix with another
# sanitizer's. The twins build at -Og: the checks are those of -O1, the
# code is still optimised (the tests on Mesa spend most of their time in
# Mesa and the kernel, not in it), and the AddressSanitizer twins compile
# in a fifth less than at -O1 (the ThreadSanitizer twins in a tenth less).
set(QVO_SANITIZER_FLAGS_asan -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
set(QVO_SANITIZER_OPTIMIZE_asan -Og)
set(QVO_SANITIZER_FLAGS_tsan -fsanitize=thread)
set(QVO_SANITIZER_OPTIMIZE_tsan -Og)
set(QVO_SANITIZER_LINK_asan -fsanitize=address,undefined)
set(QVO_SANITIZER_LINK_tsan -fsanitize=thread)
# The twins compile in batches twice the size of their libraries': fewer
# compiler runs read the shared headers. The plain libraries keep CMake's
# batches of 8, so that touching one source recompiles little; no twin is
# in that loop.
set(QVO_TWIN_UNITY_BATCH_SIZE 16)

# qvo_library(<name> [SOURCES <files...>] [TWINS <kinds...>])
# A static library of our own code, with the project root as its include
# root and strict warnings, compiled in unity batches. Each kind in TWINS gives <name>_<kind>: the same
# sources built with that sanitizer and linked to the <kind> twins of what
# <name> links. The twins are made when the calling folder is done, so that
# its subfolders may add sources (target_sources) and links
# (target_link_libraries) to <name> alone.
function(qvo_library name)
  cmake_parse_arguments(L "" "" "SOURCES;TWINS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  qvo_strict_warnings(${name})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${QVO_UNITY_BUILD})
  if(QVO_SANITIZE OR QVO_FUZZ)
    set(L_TWINS "")
  endif()
  set_property(GLOBAL PROPERTY QVO_TWINS_${name} "${L_TWINS}")
  foreach(kind ${L_TWINS})
    # The arguments are bound now; a plain deferred call would read them
    # when it runs.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL qvo_make_twin [[${name}]] [[${kind}]])")
  endforeach()
endfunction()

# qvo_platform_sources(<library> <files...>)
# Sources of <library> that include a platform's headers (SDL, X11). They
# build on their own, outside the unity batches: X11's headers define
# macros (None, Status, Bool, ...) that no other file may see.
function(qvo_platform_sources library)
  target_sources(${library} PRIVATE ${ARGN})
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${library} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# qvo_twin_of(<out> <kind> <library>): <library>_<kind> where <library> has
# that twin, else <library> itself.
function(qvo_twin_of out kind library)
  set(name ${library})
  if(library MATCHES "^\\$<LINK_ONLY:(.+)>$")
    qvo_twin_of(inner ${kind} ${CMAKE_MATCH_1})
    set(name "$<LINK_ONLY:${inner}>")
  else()
    get_property(twins GLOBAL PROPERTY QVO_TWINS_${library})
    if(kind IN_LIST twins)
      set(name ${library}_${kind})
    endif()
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# qvo_twins_of(<out> <kind> <libraries...>): each library's <kind> twin.
function(qvo_twins_of out kind)
  set(result "")
  foreach(library ${ARGN})
    qvo_twin_of(twin ${kind} ${library})
    list(APPEND result ${twin})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(qvo_make_twin library kind)
  get_target_property(folder ${library} SOURCE_DIR)
  get_target_property(sources ${library} SOURCES)
  set(absolute "")
  foreach(source ${sources})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
    list(APPEND absolute ${source})
  endforeach()
  set(twin ${library}_${kind})
  add_library(${twin} STATIC ${absolute})
  foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES COMPILE_OPTIONS INTERFACE_COMPILE_OPTIONS
                   COMPILE_DEFINITIONS INTERFACE_COMPILE_DEFINITIONS UNITY_BUILD LINKER_LANGUAGE)
    get_target_property(value ${library} ${property})
    if(value)
      set_property(TARGET ${twin} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(value ${library} ${property})
    if(value)
      qvo_twins_of(twins ${kind} ${value})
      set_property(TARGET ${twin} PROPERTY ${property} "${twins}")
    endif()
  endforeach()
  set_property(TARGET ${twin} PROPERTY UNITY_BUILD_BATCH_SIZE ${QVO_TWIN_UNITY_BATCH_SIZE})
  target_compile_options(${twin} PUBLIC ${QVO_SANITIZER_FLAGS_${kind}} PRIVATE ${QVO_SANITIZER_OPTIMIZE_${kind}})
  target_link_options(${twin} INTERFACE ${QVO_SANITIZER_LINK_${kind}})
endfunction()

# ---------------------------------------------------------------------------
# Tests.
#
# Each test entry (the test sources of one folder that run in one kind of
# process) is one CTest entry (or SHARDS entries, each running its share of
# the cases through GoogleTest's sharding): the cases of one entry
# share a process, as they are written to (every fixture resets what it
# touches), so that no case pays for starting the sanitizer run time, Mesa
# and the fake host alone.

# What every test process gets: one rasteriser thread in Mesa's software
# renderer, whose default of a thread a core only contends with the other
# tests that run beside it.
set(QVO_TEST_ENVIRONMENT "LP_NUM_THREADS=1")

# The tests' own code builds unoptimised: its compile is most of the build,
# and -O0 takes a quarter less than -O1; the code under test keeps its
# libraries' flags. The headers nearly
# every test includes are compiled once for all of them. Through a
# precompiled header GCC 12 no longer sees std::string's inlined copies as a
# system header's and reports them as overruns (-Warray-bounds,
# -Wstringop-overflow): those false warnings are off where it is used.
# GoogleMock stays out of it: every compile loads the whole precompiled
# header, and gmock's part costs more in each of them than the few sources
# that use matchers or mocks pay to parse it themselves.
set(QVO_TEST_COMPILE_OPTIONS -O0)
set(QVO_TEST_PCH_OPTIONS -Wno-array-bounds -Wno-stringop-overflow)
# Written only when its text changes: a source rewritten by every configure
# would rebuild the precompiled header on every `make run` and `make test`.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/qvo_test_pch.cpp CONTENT "// The test headers' precompiled copy.\n")
add_library(qvo_test_pch OBJECT ${CMAKE_BINARY_DIR}/qvo_test_pch.cpp)
target_link_libraries(qvo_test_pch PRIVATE GTest::gtest)
target_compile_options(qvo_test_pch PRIVATE ${QVO_TEST_COMPILE_OPTIONS} ${QVO_TEST_PCH_OPTIONS})
target_precompile_headers(qvo_test_pch PRIVATE
  <gtest/gtest.h>
  <algorithm> <cstdint> <cstring> <functional> <map> <memory> <set> <string> <vector>)

# qvo_test(SOURCES <files...> [LIBS <libraries...>] [DEFINES <definitions...>]
#          [PLATFORM_SOURCES <files...>] [DEPENDS <targets...>] [LABELS <labels...>]
#          [TWIN asan] [SANITIZER tsan] [SHARDS <n>] [TWIN_SHARDS <n>] [COST <c>])
# The cases in <files>, which link <libraries>, run in the test entries of
# their folders. An entry holds the test sources of one folder that run in
# one kind of test process (qvo_test_kind), and is named and labelled after
# that folder (qvo_test_entry_name): `ctest -R gadgets` finds the gadgets'
# cases, `ctest -L game-world` every folder of the world's. Several calls,
# from several folders, may add to one entry.
# The entries share executables: one for each kind of test process, whose
# sources compile once, in unity batches, with the precompiled test
# headers, and link once; each entry runs the executable with its own
# sources named (tests/support/sources_main.cpp), so that its cases share a
# process with each other and with no one else's.
# PLATFORM_SOURCES include X11's headers and build apart. Only sources
# named *_test.cpp name entries; others are helpers the cases call.
# - LABELS: labels that cut across folders (QVO_TEST_CROSS_LABELS); the
#   sources get an entry of their own beside the folder's, named with the
#   label too (host_core_memory_perf_boot_test), so that the label selects
#   them alone.
# - TWIN asan: the same sources once more in the kind's asan executable
#   (the same objects linked against the asan twins of the libraries, whose
#   code runs under the sanitizers), in the entry <entry without _test>_asan_test.
# - SANITIZER tsan: the kind's executable is itself built with
#   ThreadSanitizer, its sources too, against the tsan twins (label tsan
#   added; the kind, and so the entry's name, ends in _tsan).
# - SHARDS, TWIN_SHARDS: CTest entries the entry's and its twin's cases are
#   shared out to (<name>/<i>), for the long ones. COST makes a long entry
#   start early on a fresh build, which has no timings of its own yet.
set(QVO_TEST_CROSS_LABELS perf-boot structure fuzz-regressions)
function(qvo_test)
  cmake_parse_arguments(T "" "TWIN;SANITIZER;SHARDS;TWIN_SHARDS;COST"
    "LABELS;SOURCES;PLATFORM_SOURCES;LIBS;DEFINES;DEPENDS" ${ARGN})
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qvo_test: unknown arguments ${T_UNPARSED_ARGUMENTS}. Test entries are named after their "
      "sources' folders now: qvo_test(SOURCES ... LIBS ... [LABELS <cross label>] [TWIN asan]), no name and no LABEL "
      "(cmake/QvoTargets.cmake, docs/testing.md)")
  endif()
  foreach(label ${T_LABELS})
    if(NOT label IN_LIST QVO_TEST_CROSS_LABELS)
      message(FATAL_ERROR "qvo_test: LABELS ${label} is not a label across folders (${QVO_TEST_CROSS_LABELS}); "
        "the folder's label comes with its entry")
    endif()
  endforeach()
  if(T_SANITIZER AND (QVO_SANITIZE OR QVO_FUZZ))
    return()
  endif()
  if(QVO_SANITIZE OR QVO_FUZZ)
    set(T_TWIN "")
  endif()
  set(libs ${T_LIBS})
  if(T_SANITIZER)
    qvo_twins_of(libs ${T_SANITIZER} ${T_LIBS})
  endif()
  qvo_test_kind(kind "${T_SANITIZER}" ${T_LIBS})

  foreach(source ${T_SOURCES} ${T_PLATFORM_SOURCES})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    if(NOT source MATCHES "_test\\.cpp$")
      # A helper the cases call: it names no entry.
      continue()
    endif()
    cmake_path(GET source PARENT_PATH folder)
    qvo_test_entry_name(name ${folder} ${kind} "${T_LABELS}")
    get_property(named GLOBAL PROPERTY QVO_TEST_NAMED_${name})
    if(named AND NOT named STREQUAL folder)
      message(FATAL_ERROR "qvo_test: the tests of ${folder} and of ${named} would share the entry ${name}")
    endif()
    if(NOT named)
      set_property(GLOBAL PROPERTY QVO_TEST_NAMED_${name} ${folder})
      set_property(GLOBAL APPEND PROPERTY QVO_TEST_ENTRIES ${name})
      set_property(GLOBAL PROPERTY QVO_TEST_KIND_${name} ${kind})
      qvo_test_folder_label(label ${folder})
      set(labels ${label} ${T_LABELS})
      if(T_SANITIZER)
        list(APPEND labels ${T_SANITIZER})
      endif()
      set_property(GLOBAL PROPERTY QVO_TEST_LABEL_${name} "${labels}")
      set_property(GLOBAL PROPERTY QVO_TEST_FOLDER_${name} ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    get_property(sources GLOBAL PROPERTY QVO_TEST_SOURCES_${name})
    if(NOT source IN_LIST sources)
      set_property(GLOBAL APPEND PROPERTY QVO_TEST_SOURCES_${name} ${source})
    endif()
    if(T_TWIN)
      set_property(GLOBAL PROPERTY QVO_TEST_TWIN_${name} ${T_TWIN})
      get_property(sources GLOBAL PROPERTY QVO_TEST_TWIN_SOURCES_${name})
      if(NOT source IN_LIST sources)
        set_property(GLOBAL APPEND PROPERTY QVO_TEST_TWIN_SOURCES_${name} ${source})
      endif()
    endif()
    foreach(field SHARDS TWIN_SHARDS COST)
      get_property(value GLOBAL PROPERTY QVO_TEST_${field}_${name})
      if(T_${field} AND (NOT value OR T_${field} GREATER value))
        set_property(GLOBAL PROPERTY QVO_TEST_${field}_${name} ${T_${field}})
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY QVO_TEST_EXE_OF_${source} qvo_${kind}_tests)
  endforeach()

  set(exe qvo_${kind}_tests)
  set(twin qvo_${kind}_asan_tests)
  if(NOT TARGET ${exe})
    qvo_test_kind_targets(${kind} "${T_SANITIZER}")
  endif()
  set(objects ${exe}_objects)
  target_sources(${objects} PRIVATE ${T_SOURCES})
  if(T_PLATFORM_SOURCES)
    qvo_platform_sources(${objects} ${T_PLATFORM_SOURCES})
  endif()
  target_link_libraries(${objects} PRIVATE ${libs})
  target_compile_definitions(${objects} PRIVATE ${T_DEFINES})
  target_link_libraries(${exe} PRIVATE ${libs})
  if(T_DEPENDS)
    add_dependencies(${exe} ${T_DEPENDS})
  endif()
  if(TARGET ${twin})
    # Imported libraries have no twins and are seen only from the folder
    # that found them: they link now. Ours link to their twins once every
    # folder has declared its libraries and their twins.
    foreach(library ${T_LIBS})
      if(library MATCHES "::")
        target_link_libraries(${twin} PRIVATE ${library})
      else()
        set_property(GLOBAL APPEND PROPERTY QVO_TEST_TWIN_LIBS_${kind} ${library})
      endif()
    endforeach()
    if(T_DEPENDS)
      add_dependencies(${twin} ${T_DEPENDS})
    endif()
  endif()
endfunction()

# qvo_test_folder_label(<out> <folder>): the label of a folder's tests, its
# path from the project root with dashes, less the leading module/
# (module/game/world/gadgets: game-world-gadgets; host/core/file:
# host-core-file). CTest takes -L as a pattern: `ctest -L game-world` runs
# the tests of every folder of the world.
function(qvo_test_folder_label out folder)
  string(REGEX REPLACE "^module/" "" path ${folder})
  string(REPLACE "/" "-" label ${path})
  string(REPLACE "_" "-" label ${label})
  set(${out} ${label} PARENT_SCOPE)
endfunction()

# qvo_test_entry_name(<out> <folder> <kind> <cross labels>)
# <path>[_<cross labels>][_<kind>]_test, <path> the folder's path from the
# project root with underscores, less the leading module/, and <kind> what
# sets the kind of test process apart from the one the folder's code
# usually runs in: the module's folders on the fake host, the host's on the
# real host, any other with neither. So module/game/world/gadgets' tests on
# Mesa run in game_world_gadgets_gl_test; host/core/memory's in
# host_core_memory_test, those it runs under ThreadSanitizer in
# host_core_memory_tsan_test and those for the start's speed in
# host_core_memory_perf_boot_test; tools/sampledata's in
# tools_sampledata_test.
function(qvo_test_entry_name out folder kind cross_labels)
  string(REGEX REPLACE "^module/" "" path ${folder})
  string(REPLACE "/" "_" name ${path})
  foreach(label ${cross_labels})
    string(REPLACE "-" "_" label ${label})
    string(APPEND name _${label})
  endforeach()
  if(folder MATCHES "^module/")
    set(usual module)
  elseif(folder MATCHES "^host/")
    set(usual host)
  else()
    set(usual plain)
  endif()
  string(REGEX MATCH "^(plain|module_host|module|host)" base ${kind})
  string(LENGTH "${base}" length)
  string(SUBSTRING ${kind} ${length} -1 flags)
  if(NOT base STREQUAL usual)
    if(usual STREQUAL "module" AND base STREQUAL "module_host")
      set(base host)
    endif()
    string(APPEND name _${base})
  endif()
  set(${out} ${name}${flags}_test PARENT_SCOPE)
endfunction()

# qvo_test_target(<out> <source>): the executable that holds the cases of
# the test source <source> (as the folder's qvo_test named it), for
# properties such as the folder it is built in.
function(qvo_test_target out source)
  cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
  cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
  get_property(exe GLOBAL PROPERTY QVO_TEST_EXE_OF_${source})
  if(NOT exe)
    message(FATAL_ERROR "qvo_test_target: no qvo_test names ${source}")
  endif()
  set(${out} ${exe} PARENT_SCOPE)
endfunction()

# qvo_test_kind(<out> <sanitizer> <libraries...>)
# The kind of test process that links <libraries>: what sets a process
# apart from others beyond the code it calls. The real host, or the module
# on the real host; the module on the fake host, with Mesa's leak check off
# (mesa_leak_check_off) or on; or none of them (plain); the shared
# libraries of the Steam client stand-in and of FFmpeg, which a process
# that links them has loaded from its start (the host loads FFmpeg only
# when asked); and the sanitizer it is built with. Any other
# library is code the tests call, and entries that differ only in those
# share an executable.
function(qvo_test_kind out sanitizer)
  set(libs ${ARGN})
  if(qvo_host IN_LIST libs)
    if(tolvane_engine IN_LIST libs OR tolvane_framework IN_LIST libs OR tolvane_game IN_LIST libs)
      set(kind module_host)
    else()
      set(kind host)
    endif()
  elseif(tolvane_fake_host IN_LIST libs)
    set(kind module)
  else()
    set(kind plain)
  endif()
  if(mesa_leak_check_off IN_LIST libs)
    string(APPEND kind _gl)
  endif()
  if(steam_client IN_LIST libs OR halvik_steam_core IN_LIST libs)
    string(APPEND kind _steam)
  endif()
  if(PkgConfig::QVO_FFMPEG IN_LIST libs)
    string(APPEND kind _ffmpeg)
  endif()
  if(sanitizer)
    string(APPEND kind _${sanitizer})
  endif()
  set(${out} ${kind} PARENT_SCOPE)
endfunction()

# The executable of one kind of test process (qvo_<kind>_tests), its object
# library and, unless a sanitizer builds it, its asan twin
# (qvo_<kind>_asan_tests; built only when an entry asks for it).
function(qvo_test_kind_targets kind sanitizer)
  set(exe qvo_${kind}_tests)
  qvo_test_objects(${exe}_objects ${sanitizer})
  if(kind MATCHES "^module_host")
    # The module's run-time layer calls the game's main, which these tests
    # never run.
    target_sources(${exe}_objects PRIVATE ${PROJECT_SOURCE_DIR}/tests/real_host/no_game_main.cpp)
  endif()
  qvo_test_executable(${exe} ${exe}_objects)
  set_property(GLOBAL APPEND PROPERTY QVO_TEST_KINDS ${kind})
  if(NOT sanitizer AND NOT QVO_SANITIZE AND NOT QVO_FUZZ)
    qvo_test_executable(qvo_${kind}_asan_tests ${exe}_objects)
  endif()
endfunction()

# qvo_test_objects(<objects> [<sanitizer>])
# The object library a test's own code compiles into, once for the test and
# its twin: unity batches, and the precompiled test headers unless a
# sanitizer's build differs from theirs.
function(qvo_test_objects objects)
  set(sanitizer "")
  if(ARGC GREATER 1)
    set(sanitizer ${ARGV1})
  endif()
  add_library(${objects} OBJECT)
  set_target_properties(${objects} PROPERTIES UNITY_BUILD ${QVO_UNITY_BUILD})
  target_link_libraries(${objects} PRIVATE GTest::gtest GTest::gmock)
  target_compile_options(${objects} PRIVATE ${QVO_TEST_COMPILE_OPTIONS})
  qvo_strict_warnings(${objects})
  if(NOT sanitizer)
    target_compile_options(${objects} PRIVATE ${QVO_TEST_PCH_OPTIONS})
    target_precompile_headers(${objects} REUSE_FROM qvo_test_pch)
  endif()
endfunction()

function(qvo_test_executable name objects)
  add_executable(${name} $<TARGET_OBJECTS:${objects}>)
  target_link_libraries(${name} PRIVATE qvo_gtest_main GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()

# qvo_add_gtest(<test> <executable> <labels> <sources> <shards> <cost> <folder>)
# The CTest entries of one test entry, under every label of <labels>,
# running in <folder>: one, or <shards> entries named <test>/<i> that share
# its cases out. QVO_TEST_SOURCES in their environment names the sources
# for the structure check (tests/structure/test_entries.py), which reads
# CTest's list of entries.
function(qvo_add_gtest test exe labels sources shards cost folder)
  list(JOIN sources "," sources)
  set(command $<TARGET_FILE:${exe}> --qvo_sources=${sources})
  set(environment ${QVO_TEST_ENVIRONMENT} QVO_TEST_SOURCES=${sources})
  if(NOT shards OR shards EQUAL 1)
    add_test(NAME ${test} COMMAND ${command} WORKING_DIRECTORY ${folder})
    set_tests_properties(${test} PROPERTIES LABELS "${labels}" ENVIRONMENT "${environment}")
    if(cost)
      set_tests_properties(${test} PROPERTIES COST ${cost})
    endif()
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR shard "${index} + 1")
    add_test(NAME ${test}/${shard} COMMAND ${command} WORKING_DIRECTORY ${folder})
    set_tests_properties(${test}/${shard} PROPERTIES LABELS "${labels}"
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    if(cost)
      set_tests_properties(${test}/${shard} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()

# The CTest entries of every qvo_test, once all folders have named their
# sources; an asan twin no entry runs is not built.
function(qvo_add_test_entries)
  get_property(entries GLOBAL PROPERTY QVO_TEST_ENTRIES)
  set(twinned "")
  foreach(name ${entries})
    foreach(field KIND LABEL TWIN SHARDS TWIN_SHARDS COST SOURCES TWIN_SOURCES FOLDER)
      get_property(${field} GLOBAL PROPERTY QVO_TEST_${field}_${name})
    endforeach()
    qvo_add_gtest(${name} qvo_${KIND}_tests "${LABEL}" "${SOURCES}" "${SHARDS}" "${COST}" ${FOLDER})
    if(TWIN)
      string(REGEX REPLACE "_test$" "_${TWIN}_test" twin ${name})
      qvo_add_gtest(${twin} qvo_${KIND}_${TWIN}_tests "${LABEL}" "${TWIN_SOURCES}" "${TWIN_SHARDS}" "${COST}" ${FOLDER})
      list(APPEND twinned ${KIND})
    endif()
  endforeach()
  get_property(kinds GLOBAL PROPERTY QVO_TEST_KINDS)
  foreach(kind ${kinds})
    if(NOT TARGET qvo_${kind}_asan_tests)
      continue()
    endif()
    get_property(libraries GLOBAL PROPERTY QVO_TEST_TWIN_LIBS_${kind})
    list(REMOVE_DUPLICATES libraries)
    qvo_twins_of(twin_libraries asan ${libraries})
    target_link_libraries(qvo_${kind}_asan_tests PRIVATE ${twin_libraries})
    if(NOT kind IN_LIST twinned)
      set_target_properties(qvo_${kind}_asan_tests PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL qvo_add_test_entries)

# A test that needs a real X display runs as one process under a virtual
# display of its own, which must not reset when its last client leaves
# between two tests. Nobody looks at that display: error dialogs answer at
# once instead of waiting for a button.
find_program(QVO_XVFB Xvfb)
set(QVO_VIRTUAL_DISPLAY ${PROJECT_SOURCE_DIR}/tests/fixtures/virtual_display/xvfb_run.sh)
# Its CTest entry is named after the folder of its first source, as the
# folders' other entries: surface_display_test in host/core/surface gives
# host_core_surface_display, gl_warm_up_display_test in host/devices/gl
# host_devices_gl_warm_up_display; labelled after that folder, with LABELS
# across folders as qvo_test's.
function(qvo_add_display_test name)
  cmake_parse_arguments(T "" "SCREEN" "LABELS;SOURCES;PLATFORM_SOURCES;LIBS" ${ARGN})
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qvo_add_display_test(${name}): unknown arguments ${T_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT T_SCREEN)
    set(T_SCREEN 1280x1024x24)
  endif()
  qvo_test_objects(${name}_objects)
  target_sources(${name}_objects PRIVATE ${T_SOURCES})
  if(T_PLATFORM_SOURCES)
    qvo_platform_sources(${name}_objects ${T_PLATFORM_SOURCES})
  endif()
  target_link_libraries(${name}_objects PRIVATE ${T_LIBS})
  add_executable(${name} $<TARGET_OBJECTS:${name}_objects>)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT QVO_XVFB)
    message(WARNING "Xvfb not found: ${name} is not registered (tools/install-deps.sh installs it)")
    return()
  endif()
  set(sources "")
  foreach(source ${T_SOURCES})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    list(APPEND sources ${source})
  endforeach()
  list(GET sources 0 first)
  cmake_path(GET first PARENT_PATH folder)
  cmake_path(GET folder FILENAME last)
  string(REGEX REPLACE "^module/" "" path ${folder})
  string(REPLACE "/" "_" path ${path})
  string(REGEX REPLACE "_test$" "" stem ${name})
  string(REGEX REPLACE "^${last}_" "" stem ${stem})
  set(test_name ${path}_${stem})
  qvo_test_folder_label(label ${folder})
  set(labels ${label} ${T_LABELS})
  list(JOIN sources "," sources)
  add_test(NAME ${test_name} COMMAND bash ${QVO_VIRTUAL_DISPLAY} ${T_SCREEN} $<TARGET_FILE:${name}>)
  set_tests_properties(${test_name} PROPERTIES LABELS "${labels}" TIMEOUT 120
    ENVIRONMENT "QVO_NO_DIALOGS=1;${QVO_TEST_ENVIRONMENT};QVO_TEST_SOURCES=${sources}")
endfunction()

# ---------------------------------------------------------------------------
# qvo_add_benchmark(<name> SOURCES <files...> [LIBS <libs...>])
# A Google Benchmark program, run by hand and never part of the tests: built
# by `make bench` (the target `benchmarks`), not with everything, so that
# the test loop does not pay for it. Without Google Benchmark it is left out.
find_package(benchmark QUIET)
add_custom_target(benchmarks)
function(qvo_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} EXCLUDE_FROM_ALL ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  add_dependencies(benchmarks ${name})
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
