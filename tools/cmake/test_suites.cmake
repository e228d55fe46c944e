# Run after a test program is linked (cmake -P): lists its cases with --gtest_list_tests and writes
# CTEST_FILE, one ctest entry per test suite, named PREFIX<suite> and running the suite's cases in one
# process (--gtest_filter=<suite>.*). A failing case fails its suite's entry, and the program's output,
# which `ctest --output-on-failure` shows, names the case ("[  FAILED  ] Suite.Case").
#
# Each entry's timeout is the first case's TIMEOUT seconds and CASE_TIMEOUT more for each further case;
# its COST (ctest starts the costliest first) is its number of cases, and its label PREFIX without the
# trailing '/' (ctest -L app).
#
# Inputs: PROGRAM, CTEST_FILE, WORKING_DIR, PREFIX, TIMEOUT, CASE_TIMEOUT.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests WORKING_DIRECTORY "${WORKING_DIR}" TIMEOUT 60
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()

# Suite lines start in column 0 and end with '.' (a typed suite's comment may follow); case lines are
# indented.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set("cases_${suite}" 0)
  elseif(line MATCHES "^  [^ ]" AND DEFINED suite)
    math(EXPR "cases_${suite}" "${cases_${suite}} + 1")
  endif()
endforeach()

set(script "")
foreach(suite IN LISTS suites)
  set(cases ${cases_${suite}})
  if(cases EQUAL 0)
    continue()
  endif()
  math(EXPR timeout "${TIMEOUT} + (${cases} - 1) * ${CASE_TIMEOUT}")
  set(name "${PREFIX}${suite}")
  string(REGEX REPLACE "/$" "" label "${PREFIX}")
  string(APPEND script
    "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
    " TIMEOUT ${timeout} COST ${cases} LABELS [==[${label}]==])\n")
  # A suite switched off (DISABLED_) shows as such; a switched-off case of a suite is left out by gtest.
  if(suite MATCHES "(^|/)DISABLED_")
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES DISABLED TRUE)\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
