# Run by ctest (see testbatches.cmake): lists the suites of TOLBRIN_BATCH_EXE and writes a
# test for each into TOLBRIN_BATCH_OUT.
execute_process(COMMAND "${TOLBRIN_BATCH_EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${TOLBRIN_BATCH_WORKDIR}"
  TIMEOUT 120
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  # A program that cannot list its tests is one failing test, with what it said.
  string(REPLACE "]==]" "] ==]" listing_errors "${listing_errors}")
  file(WRITE "${TOLBRIN_BATCH_OUT}"
    "add_test([==[${TOLBRIN_BATCH_PREFIX}.LISTING_FAILED]==] ${CMAKE_COMMAND} -E echo "
    "[==[${TOLBRIN_BATCH_EXE} --gtest_list_tests failed (${listed}): ${listing_errors}]==])\n"
    "set_tests_properties([==[${TOLBRIN_BATCH_PREFIX}.LISTING_FAILED]==] PROPERTIES "
    "WILL_FAIL TRUE)\n")
  return()
endif()

string(ASCII 31 unit_separator)
string(REPLACE "${unit_separator}" ";" properties "${TOLBRIN_BATCH_PROPERTIES}")
# The suites that hold a lock run one after another, so they start first: the others then
# fill the remaining cores beside them instead of leaving the chain of locked suites to the end
# of the run. A cost given by the folder holds.
set(extra "")
list(FIND properties RESOURCE_LOCK locked)
list(FIND properties COST costed)
if(locked GREATER -1 AND costed EQUAL -1)
  set(extra " COST 1000")
endif()
list(LENGTH properties n)
set(i 0)
while(i LESS n)
  math(EXPR j "${i} + 1")
  list(GET properties ${i} name)
  list(GET properties ${j} value)
  string(APPEND extra " ${name} [==[${value}]==]")
  math(EXPR i "${i} + 2")
endwhile()

# The listing: a suite's line ("Suite." or "Prefix/Suite.", maybe followed by "  # TypeParam
# = ..."), then its cases, each indented by two spaces.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^  ([^ ]+)")
    if(NOT suite STREQUAL "" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
      math(EXPR "cases_${suite_id}" "${cases_${suite_id}} + 1")
    endif()
  elseif(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "(^|/)DISABLED_")
      set(suite "")
    else()
      string(MAKE_C_IDENTIFIER "${suite}" suite_id)
      list(APPEND suites "${suite}")
      set("cases_${suite_id}" 0)
    endif()
  endif()
endforeach()

set(out "")
foreach(suite IN LISTS suites)
  string(MAKE_C_IDENTIFIER "${suite}" suite_id)
  set(cases ${cases_${suite_id}})
  if(cases EQUAL 0)
    continue()
  endif()
  math(EXPR timeout "${TOLBRIN_BATCH_TIMEOUT} * ${cases}")
  set(test "${TOLBRIN_BATCH_PREFIX}.${suite}")
  string(APPEND out
    "add_test([==[${test}]==] [==[${TOLBRIN_BATCH_EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES"
    " WORKING_DIRECTORY [==[${TOLBRIN_BATCH_WORKDIR}]==] TIMEOUT ${timeout}"
    " SKIP_RETURN_CODE 77${extra})\n")
endforeach()
file(WRITE "${TOLBRIN_BATCH_OUT}" "${out}")
