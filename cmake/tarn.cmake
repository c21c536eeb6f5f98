# Module and test helpers.
#
# tarn_module([SDL] DEPS a/b c/d): the directory's *.cpp become the OBJECT library tarn_<path>; a directory
# without sources gives an INTERFACE library. SDL: the module includes SDL's headers and links SDL (and
# SDL_image, SDL_mixer, SDL_gfx), which then reach whatever links the module; no other module does. DEPS name other modules by their path below tarn/ (or
# "game"); an unknown one stops the configuration. Modules are added in the order of cmake/modules.cmake,
# and whatever links modules links them in that order (tarn_closure). THROUGH m file...: only those files
# of the module include headers of the module m (tools/check-deps checks it).
# tarn_test([SDL] DEPS a/b ...): tests/<path>/*.cpp become the executable test_<path>, linked with GoogleTest
# and the transitive closure of the modules named (tarn_test_link), and with SDL when the test calls SDL
# itself beside modules that do not; each case is registered with CTest. ENV NAME=value ... adds to the
# environment the cases run in (TARN_TEST_ENV).

set_property(GLOBAL PROPERTY TARN_ALL_MODULES "")

function(tarn_path_to_target path out)
  string(REPLACE "/" "_" name "${path}")
  if(name MATCHES "^game")
    set(${out} "${name}" PARENT_SCOPE)
  else()
    set(${out} "tarn_${name}" PARENT_SCOPE)
  endif()
endfunction()

# The folder of a module path: tarn/<path>, or game for the game.
function(tarn_module_dir path out)
  if(path MATCHES "^game")
    set(${out} "${path}" PARENT_SCOPE)
  else()
    set(${out} "tarn/${path}" PARENT_SCOPE)
  endif()
endfunction()

function(tarn_module)
  cmake_parse_arguments(M "SDL" "" "DEPS;THROUGH" ${ARGN})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "^tarn/" "" path "${rel}")
  tarn_path_to_target("${path}" target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(sources)
    add_library(${target} OBJECT ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    if(M_SDL)
      target_link_libraries(${target} PUBLIC PkgConfig::SDL)
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    if(M_SDL)
      target_link_libraries(${target} INTERFACE PkgConfig::SDL)
    endif()
  endif()
  set_property(TARGET ${target} PROPERTY TARN_DEPS "${M_DEPS}")
  set_property(TARGET ${target} PROPERTY TARN_DIR "${rel}")
  set_property(GLOBAL APPEND PROPERTY TARN_ALL_MODULES ${target})
endfunction()

# Adds the modules of TARN_MODULES in that order, after checking that the list and the module folders
# (tarn/*/ and game/ with a CMakeLists.txt) agree, then checks every module's DEPS.
macro(tarn_add_modules)
  file(GLOB_RECURSE tarn_module_lists CONFIGURE_DEPENDS
       RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tarn/*/CMakeLists.txt ${CMAKE_SOURCE_DIR}/game/CMakeLists.txt)
  foreach(lst ${tarn_module_lists})
    get_filename_component(dir ${lst} DIRECTORY)
    string(REGEX REPLACE "^tarn/" "" path "${dir}")
    list(FIND TARN_MODULES "${path}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${lst} makes the module '${path}', which is missing from TARN_MODULES in "
                          "cmake/modules.cmake: add it there (the comment there says where)")
    endif()
  endforeach()
  foreach(path ${TARN_MODULES})
    tarn_module_dir("${path}" dir)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "cmake/modules.cmake lists the module '${path}', but ${dir}/CMakeLists.txt does not exist")
    endif()
    add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/modules/${dir})
  endforeach()
  tarn_check_module_deps()
endmacro()

# Sorts the list of CMakeLists.txt paths (relative to the source root) in the variable `lists` and adds
# the directory of each. A macro, so the directories are added in the caller's scope.
macro(tarn_add_dirs_of lists)
  list(SORT ${lists})
  foreach(lst ${${lists}})
    get_filename_component(dir ${lst} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endmacro()

# Every DEPS entry of every module names a module.
function(tarn_check_module_deps)
  get_property(modules GLOBAL PROPERTY TARN_ALL_MODULES)
  foreach(target ${modules})
    get_property(deps TARGET ${target} PROPERTY TARN_DEPS)
    get_property(dir TARGET ${target} PROPERTY TARN_DIR)
    foreach(dep ${deps})
      tarn_path_to_target("${dep}" dep_target)
      if(NOT TARGET ${dep_target})
        message(FATAL_ERROR "${dir}/CMakeLists.txt: DEPS names the unknown module '${dep}' "
                            "(modules are listed in cmake/modules.cmake)")
      endif()
    endforeach()
  endforeach()
endfunction()

# Collects the targets of the given module paths and everything they depend on, in the one order.
function(tarn_closure out)
  set(found "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo path)
    tarn_path_to_target("${path}" target)
    if(NOT TARGET ${target})
      file(RELATIVE_PATH here ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
      message(FATAL_ERROR "${here}/CMakeLists.txt: DEPS names the unknown module '${path}' "
                          "(modules are listed in cmake/modules.cmake)")
    endif()
    list(FIND found ${target} seen)
    if(seen EQUAL -1)
      list(APPEND found ${target})
      get_property(deps TARGET ${target} PROPERTY TARN_DEPS)
      list(APPEND todo ${deps})
    endif()
  endwhile()
  get_property(modules GLOBAL PROPERTY TARN_ALL_MODULES)
  set(result "")
  foreach(target ${modules})
    list(FIND found ${target} at)
    if(NOT at EQUAL -1)
      list(APPEND result ${target})
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(tarn_link target)
  tarn_closure(mods ${ARGN})
  target_link_libraries(${target} PRIVATE ${mods} Threads::Threads)
endfunction()

# A test binary: the modules named (and their closure), GoogleTest with its main and, when the modules
# hold the assertion core, the handler that fails the running test at a failed assertion.
function(tarn_test_link target)
  tarn_link(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main)
  tarn_closure(mods ${ARGN})
  if(tarn_debug IN_LIST mods)
    target_link_libraries(${target} PRIVATE test_support_asserts)
  endif()
endfunction()

set(TARN_TEST_ENV "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;TZ=UTC;LC_ALL=C")

# Test time limits guard hangs only. A test's limit counts processor time, its own and that of every
# process it starts: each test runs through tools/processorlimit, which kills the test once the limit is
# used, so that a machine busy with other work does not end a test that is slow but not stuck. In the
# Debug build a case's limit is at least five times the processor time it takes and six times its time
# on the clock, both on a quiet machine, and no less than 60 s (TARN_TEST_PROCESSOR_LOG of processorlimit
# gives the figures); the sanitizer build runs up to four times slower, and its limits are four times
# longer. CTest's TIMEOUT, which counts the clock, is the far backstop for a test that blocks without
# running: TARN_BACKSTOP_SCALE times the limit, so at least 30 times the case's quiet time on the clock.
# tarn_timeout(<seconds> <out>) gives a limit in this build, tarn_backstop(<seconds> <out>) its backstop.
if(TARN_SANITIZE)
  set(TARN_TIMEOUT_SCALE 4)
else()
  set(TARN_TIMEOUT_SCALE 1)
endif()
set(TARN_BACKSTOP_SCALE 5)
set(TARN_PROCESSOR_LIMIT ${CMAKE_BINARY_DIR}/processorlimit)

function(tarn_timeout seconds out)
  math(EXPR scaled "${seconds} * ${TARN_TIMEOUT_SCALE}")
  set(${out} ${scaled} PARENT_SCOPE)
endfunction()

function(tarn_backstop seconds out)
  math(EXPR scaled "${seconds} * ${TARN_TIMEOUT_SCALE} * ${TARN_BACKSTOP_SCALE}")
  set(${out} ${scaled} PARENT_SCOPE)
endfunction()

# tarn_limited(<target> <seconds> <command> ...): the tests of <target> run through the limit of <seconds>
# (in this build) and then the command (env with the test environment, xvfb-run, ...) before the binary.
# The folder keeps the limit for tarn_case_timeouts; TARN_LIMIT_BACKSTOP gives the backstop for the
# target's tests.
function(tarn_limited target seconds)
  tarn_timeout(${seconds} limit)
  tarn_backstop(${seconds} backstop)
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${TARN_PROCESSOR_LIMIT} ${limit} ${ARGN})
  add_dependencies(${target} processorlimit)
  set_property(DIRECTORY PROPERTY TARN_TEST_TIMEOUT ${limit})
  set(TARN_LIMIT_BACKSTOP ${backstop} PARENT_SCOPE)
endfunction()

# tarn_limited_command(<name> <seconds> <command> ...): the test <name> runs the command through the
# limit of <seconds>, with its backstop.
function(tarn_limited_command name seconds)
  tarn_timeout(${seconds} limit)
  tarn_backstop(${seconds} backstop)
  add_test(NAME ${name} COMMAND ${TARN_PROCESSOR_LIMIT} ${limit} ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${backstop})
endfunction()

# The properties of a case of this folder's test binary with its own limit of <seconds>: the limit and
# its backstop. A case's limit only raises the binary's: one below it stops the configuration.
function(tarn_case_limit_properties what seconds out)
  get_property(binary DIRECTORY PROPERTY TARN_TEST_TIMEOUT)
  if(NOT binary)
    message(FATAL_ERROR "${what}: no tarn_test before it in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  tarn_timeout(${seconds} limit)
  tarn_backstop(${seconds} backstop)
  if(limit LESS binary)
    message(FATAL_ERROR "${what} gets ${limit} s, below its binary's ${binary} s")
  endif()
  set(${out} "PROPERTIES TIMEOUT ${backstop} ENVIRONMENT TARN_TEST_PROCESSOR_SECONDS=${limit}" PARENT_SCOPE)
endfunction()

# tarn_case_timeouts(<case> <seconds> ...): the limits of single cases of this folder's test binary that
# take longer than the binary's limit allows for, each with its backstop. CTest reads the file after the
# lists of discovered cases, so the cases are defined by then (a name not defined is passed over).
function(tarn_case_timeouts)
  set(text "")
  while(ARGN)
    list(POP_FRONT ARGN case seconds)
    tarn_case_limit_properties("tarn_case_timeouts: ${case}" ${seconds} properties)
    string(APPEND text "set_tests_properties([=[${case}]=] ${properties})\n")
  endwhile()
  string(MD5 key "${text}")
  string(SUBSTRING ${key} 0 8 key)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/case_timeouts_${key}.cmake)
  file(WRITE ${file} "${text}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# tarn_matching_cases(<target> <regex> <kind> <properties>): the properties ("PROPERTIES ...") for every
# case of the test binary whose name matches. Read after the discovered cases, whose list the discovery
# leaves in <target>_TESTS.
function(tarn_matching_cases target regex kind properties)
  string(MD5 key "${regex}")
  string(SUBSTRING ${key} 0 8 key)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_${kind}_${key}.cmake)
  file(WRITE ${file}
       "foreach(case IN LISTS ${target}_TESTS)\n"
       "  if(case MATCHES \"${regex}\")\n"
       "    set_tests_properties(\"\${case}\" ${properties})\n"
       "  endif()\n"
       "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# tarn_case_limits(<target> <regex> <seconds>): the limit and backstop of every case of the test binary
# whose name matches, as tarn_case_timeouts gives them one by one (a table's cases under one name).
function(tarn_case_limits target regex seconds)
  tarn_case_limit_properties("tarn_case_limits: ${regex}" ${seconds} properties)
  tarn_matching_cases(${target} "${regex}" limits "${properties}")
endfunction()

# tarn_case_processors(<target> <regex> <count>): the cases of the test binary whose names match run
# children side by side and take count of CTest's processors (-j), so that a suite run beside them does
# not oversubscribe the cores.
function(tarn_case_processors target regex count)
  tarn_matching_cases(${target} "${regex}" processors "PROPERTIES PROCESSORS ${count}")
endfunction()

# tarn_probe_cases(<target> <regex>): the matching cases run library probes (tests/support/libraryprobe.h),
# TARN_PROBE_CHILDREN children side by side.
set(TARN_PROBE_CHILDREN 4)
function(tarn_probe_cases target regex)
  target_compile_definitions(${target} PRIVATE TARN_PROBE_CHILDREN=${TARN_PROBE_CHILDREN})
  tarn_case_processors(${target} "${regex}" ${TARN_PROBE_CHILDREN})
endfunction()

function(tarn_test)
  cmake_parse_arguments(T "SDL" "TIMEOUT" "DEPS;ENV" ${ARGN})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "^tests/" "" path "${rel}")
  string(REPLACE "/" "_" name "${path}")
  set(target test_${name})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    message(WARNING "no test sources in ${rel}")
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  tarn_test_link(${target} ${T_DEPS})
  if(T_SDL)
    target_link_libraries(${target} PRIVATE PkgConfig::SDL)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 60)
  endif()
  set(work ${CMAKE_CURRENT_BINARY_DIR}/work)
  file(MAKE_DIRECTORY ${work})
  # The environment goes in through env(1) in the test's launcher: a list-valued ENVIRONMENT property
  # does not survive the generated test script.
  tarn_limited(${target} ${T_TIMEOUT} /usr/bin/env ${TARN_TEST_ENV} ${T_ENV})
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${work}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${TARN_LIMIT_BACKSTOP})
endfunction()

# tarn_bench(DEPS a/b ... [LIBS x y]): bench/<name>/*.cpp become the executable bench_<name>, linked with
# the modules named (and their closure) and any extra libraries. `make bench` runs every one.
function(tarn_bench)
  cmake_parse_arguments(B "" "" "DEPS;LIBS" ${ARGN})
  get_filename_component(name ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(target bench_${name})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  tarn_link(${target} ${B_DEPS})
  target_link_libraries(${target} PRIVATE ${B_LIBS})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# tarn_fuzz(DEPS a/b ...): tests/fuzz/<name>/fuzz_<name>.cpp becomes the libFuzzer target fuzz_<name>,
# linked with the modules named (and their closure). Only a TARN_FUZZ build (tools/run-fuzz) has them.
function(tarn_fuzz)
  cmake_parse_arguments(F "" "" "DEPS" ${ARGN})
  get_filename_component(name ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(target fuzz_${name})
  add_executable(${target} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_${name}.cpp)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  tarn_link(${target} ${F_DEPS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

# tarn_xvfb_test(<target> TIMEOUT <seconds>): the gtest cases of <target> each run under their own Xvfb
# server (xvfb-run) with SDL's x11 driver and the X libraries' leak suppressions, in <binary dir>/work.
# They take turns (RESOURCE_LOCK xvfb), as parallel xvfb-run starts collide.
function(tarn_xvfb_test target)
  cmake_parse_arguments(X "" "TIMEOUT" "" ${ARGN})
  tarn_limited(${target} ${X_TIMEOUT}
    env ${TARN_TEST_ENV} SDL_VIDEODRIVER=x11
    LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/gfx/sdl/window/lsan.supp xvfb-run -a -s "-noreset -screen 0 1024x768x24")
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/work)
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/work
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${TARN_LIMIT_BACKSTOP} RESOURCE_LOCK xvfb)
endfunction()
