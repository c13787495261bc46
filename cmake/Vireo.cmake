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

# vireo_test(<name> [REAL_SHELL] [OWN_PROCESS] LIBS <libs...> FOLDERS <test folders...>
#            [PCH <headers...>]): one GoogleTest executable from every test source in the given
# folders (relative to the project root).
# OWN_PROCESS: each test needs a process of its own (label "own-process"; scripts/shuffle-tests).
# PCH: headers (as in #include <...>) that most sources of the program include, parsed once
# with the test framework's into a precompiled header of the program's own.
function(vireo_test name)
  cmake_parse_arguments(T "REAL_SHELL;OWN_PROCESS;PLAYER_RUNS" "" "LIBS;FOLDERS;SOURCES;PCH" ${ARGN})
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
  if(T_PLAYER_RUNS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 1800 ENVIRONMENT "LP_NUM_THREADS=2" ${labels})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 ${labels})
  endif()
endfunction()
