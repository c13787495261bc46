# Run after a test program is linked (cmake -P): writes the ctest file that registers each
# listed suite of SHARED_FILTER as one test (one process), of those tests that FILTER selects.
#   TEST_EXECUTABLE, WORKING_DIR, PREFIX, FILTER (empty: every test), SHARED_FILTER,
#   PROPERTIES_FILE (the quoted properties, written at configure time), CTEST_FILE, TIMEOUT
cmake_minimum_required(VERSION 3.22)

# The "Suite.Test" names that the program lists for a filter.
function(listed_tests out filter)
  execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests "--gtest_filter=${filter}"
    WORKING_DIRECTORY "${WORKING_DIR}" TIMEOUT ${TIMEOUT}
    OUTPUT_VARIABLE output RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${output}")
  endif()
  # The parameters' comments may hold any character: names never do.
  string(REGEX REPLACE "  #[^\n]*" "" output "${output}")
  string(REPLACE ";" "" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(names)
  set(suite)
  foreach(line ${lines})
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(suite AND line MATCHES "^  +([^ ]+)$")
      list(APPEND names "${suite}.${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

if(FILTER)
  listed_tests(selected "${FILTER}")
else()
  listed_tests(selected "*")
endif()
listed_tests(shared "${SHARED_FILTER}")

# The suites in their listed order, each with the selected tests it holds.
set(suites)
foreach(name ${shared})
  if(NOT name IN_LIST selected)
    continue()
  endif()
  string(REGEX MATCH "^[^.]+" suite "${name}")
  string(REGEX REPLACE "^[^.]+\\." "" test "${name}")
  # A disabled test stays out, as ctest's own registration leaves it.
  if(suite MATCHES "(^|/)DISABLED_" OR test MATCHES "^DISABLED_")
    continue()
  endif()
  string(MAKE_C_IDENTIFIER "${suite}" key)
  if(NOT DEFINED members_${key})
    list(APPEND suites "${suite}")
    set(members_${key})
  endif()
  list(APPEND members_${key} "${name}")
endforeach()

file(READ "${PROPERTIES_FILE}" properties)
set(script "")
foreach(suite ${suites})
  string(MAKE_C_IDENTIFIER "${suite}" key)
  list(LENGTH members_${key} count)
  if(count EQUAL 1)
    # A suite of one test keeps the test's name and its skip expression.
    set(name "[==[${PREFIX}${members_${key}}]==]")
    set(skip "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
  else()
    # No skip expression: one skipped test of a suite must not hide the others' result.
    set(name "[==[${PREFIX}${suite}]==]")
    set(skip "")
  endif()
  string(REPLACE ";" ":" tests "${members_${key}}")
  string(APPEND script "add_test(${name} [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${tests}]==])\n")
  string(APPEND script "set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==] ${skip}${properties})\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
