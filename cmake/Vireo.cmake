# Shared helpers for the engine's CMake tree.

# vireo_sources(<var> <folder>...): every .cpp/.c directly in the given folders
# (relative to the project root).
function(vireo_sources out)
  set(all)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS
      ${PROJECT_SOURCE_DIR}/${dir}/*.cpp
      ${PROJECT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# vireo_shared_suites(<var> <folder>...): the fixtures, in the test sources and headers directly
# in the given folders, that set up once for all their tests (a static SetUpTestSuite). Read at
# configure time: a set-up written since then counts from the next configure on, and until then
# its suite's tests are registered one by one, which runs the same tests.
function(vireo_shared_suites out)
  set(suites)
  foreach(dir ${ARGN})
    file(GLOB found ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.h)
    foreach(file ${found})
      file(READ ${file} text)
      # The class heads with a base and the shared set-ups, in their order in the file: a set-up
      # belongs to the class head before it.
      string(REGEX MATCHALL "(class|struct)[ \t\r\n]+[A-Za-z_][A-Za-z_0-9]*[ \t\r\n]*(final[ \t\r\n]*)?:[ \t\r\n]*(public|protected|private)[ \t\r\n]|static[ \t\r\n]+void[ \t\r\n]+SetUpTestSuite[ \t\r\n]*\\("
        tokens "${text}")
      set(current)
      foreach(token ${tokens})
        if(token MATCHES "^(class|struct)[ \t\r\n]+([A-Za-z_0-9]+)")
          set(current ${CMAKE_MATCH_2})
        elseif(current)
          list(APPEND suites ${current})
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  set(${out} ${suites} PARENT_SCOPE)
endfunction()

# vireo_discover_tests(<target> [TEST_PREFIX <prefix>] [TEST_FILTER <filter>]
#                      [DISCOVERY_TIMEOUT <seconds>] [PROPERTIES <properties...>]): registers the
# target's tests with ctest, each test on its own as gtest_discover_tests does, except the suites
# of the target's VIREO_SHARED_SUITES property: each of those is one ctest test (one process for
# all its tests), since a process of each test's own would repeat the suite's set-up (a game's
# build and plays) only to look at other parts of the same output.
function(vireo_discover_tests target)
  cmake_parse_arguments(D "" "TEST_PREFIX;TEST_FILTER;DISCOVERY_TIMEOUT" "PROPERTIES" ${ARGN})
  if(NOT D_DISCOVERY_TIMEOUT)
    set(D_DISCOVERY_TIMEOUT 60)
  endif()
  get_target_property(shared ${target} VIREO_SHARED_SUITES)
  if(NOT shared)
    gtest_discover_tests(${target} TEST_PREFIX "${D_TEST_PREFIX}" TEST_FILTER "${D_TEST_FILTER}"
      DISCOVERY_TIMEOUT ${D_DISCOVERY_TIMEOUT} PROPERTIES ${D_PROPERTIES})
    return()
  endif()
  # A fixture's tests are listed as "Fixture.Test", "Instance/Fixture.Test" (value-parameterised)
  # or "Fixture/0.Test" (typed).
  set(patterns)
  foreach(suite ${shared})
    list(APPEND patterns "${suite}.*" "*/${suite}.*" "${suite}/*")
  endforeach()
  string(REPLACE ";" ":" sharedFilter "${patterns}")
  # The same two filters split the tests between the two registrations: the shared suites' tests
  # and the rest, with nothing left out and nothing twice.
  set(filter "${D_TEST_FILTER}")
  if(NOT filter)
    set(filter "*")
  endif()
  gtest_discover_tests(${target} TEST_PREFIX "${D_TEST_PREFIX}" TEST_FILTER "${filter}-${sharedFilter}"
    DISCOVERY_TIMEOUT ${D_DISCOVERY_TIMEOUT} PROPERTIES ${D_PROPERTIES})

  get_property(counter TARGET ${target} PROPERTY VIREO_SHARED_SUITE_COUNTER)
  if(NOT counter)
    set(counter 0)
  endif()
  math(EXPR counter "${counter} + 1")
  set_property(TARGET ${target} PROPERTY VIREO_SHARED_SUITE_COUNTER ${counter})
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites${counter}")
  set(quoted "")
  foreach(value ${D_PROPERTIES})
    string(APPEND quoted " [==[${value}]==]")
  endforeach()
  file(WRITE "${base}_properties.txt" "${quoted}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
      -D "PREFIX=${D_TEST_PREFIX}"
      -D "FILTER=${D_TEST_FILTER}"
      -D "SHARED_FILTER=${sharedFilter}"
      -D "PROPERTIES_FILE=${base}_properties.txt"
      -D "CTEST_FILE=${base}_tests.cmake"
      -D "TIMEOUT=${D_DISCOVERY_TIMEOUT}"
      -P "${PROJECT_SOURCE_DIR}/cmake/SharedSuiteTests.cmake"
    VERBATIM)
  file(WRITE "${base}_include.cmake"
    "if(EXISTS \"${base}_tests.cmake\")\n  include(\"${base}_tests.cmake\")\nelse()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

# vireo_test(<name> [REAL_SHELL] [OWN_PROCESS] [PLAYER_RUNS] [SHARED_SUITES] LIBS <libs...>
#            FOLDERS <test folders...> [PCH <headers...>]): one GoogleTest executable from every
# test source in the given folders (relative to the project root).
# OWN_PROCESS: each test needs a process of its own (label "own-process"; scripts/shuffle-tests).
# SHARED_SUITES (implied by PLAYER_RUNS): a suite that sets up once for all its tests is one
# ctest test (vireo_discover_tests); later vireo_discover_tests calls for the target do the same.
# PCH: headers (as in #include <...>) that most sources of the program include, parsed once
# with the test framework's into a precompiled header of the program's own.
function(vireo_test name)
  cmake_parse_arguments(T "REAL_SHELL;OWN_PROCESS;PLAYER_RUNS;SHARED_SUITES" "" "LIBS;FOLDERS;SOURCES;PCH" ${ARGN})
  vireo_sources(srcs ${T_FOLDERS})
  list(APPEND srcs ${T_SOURCES})
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  # Tests of the shell install the real shell's services; every other test keeps the null
  # shell of Runtime/Utilities/ShellServices.h.
  if(T_REAL_SHELL)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/Tests/Support/InstallShellForTests.cpp)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # The test framework's header takes a good part of each test source's compile: the first
  # test program parses it once into a precompiled header, and every other one, built with the
  # same options, starts its C++ sources from that parse.
  get_property(pchHost GLOBAL PROPERTY VIREO_TEST_PCH_HOST)
  if(T_PCH)
    foreach(header gtest/gtest.h ${T_PCH})
      target_precompile_headers(${name} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:<${header}$<ANGLE-R>>")
    endforeach()
  elseif(pchHost)
    target_precompile_headers(${name} REUSE_FROM ${pchHost})
  else()
    target_precompile_headers(${name} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h$<ANGLE-R>>")
    set_property(GLOBAL PROPERTY VIREO_TEST_PCH_HOST ${name})
  endif()
  # A header the compiler cannot take is a warning, not a silent full parse. The runtime's
  # compile flags define _REENTRANT in the tests that link it; every test defines it, so that
  # one header serves all.
  target_compile_options(${name} PRIVATE -Winvalid-pch)
  target_compile_definitions(${name} PRIVATE _REENTRANT)
  set(labels)
  if(T_OWN_PROCESS)
    set(labels LABELS own-process)
  endif()
  # Suites that play whole player processes: Mesa's rasteriser keeps to two threads a player
  # (it starts one a core otherwise, and a busy machine's runs crowd each other), and the limit
  # leaves room for a busy 2-core machine running two at once. The programs they start are
  # held to their own processor time (Tests/Support/ChildProcess.h), so the machine's load
  # alone fails nothing.
  # Tests that need a process each are never grouped.
  if((T_PLAYER_RUNS OR T_SHARED_SUITES) AND NOT T_OWN_PROCESS)
    vireo_shared_suites(shared ${T_FOLDERS})
    set_property(TARGET ${name} PROPERTY VIREO_SHARED_SUITES ${shared})
  endif()
  if(T_PLAYER_RUNS)
    vireo_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 1800 ENVIRONMENT "LP_NUM_THREADS=2" ${labels})
  else()
    vireo_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 ${labels})
  endif()
endfunction()
