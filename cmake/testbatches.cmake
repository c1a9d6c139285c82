# One ctest test per GoogleTest suite instead of one per test case.
#
# A test program's start (the loader, the Qt application, its platform plugin) and each
# case's own set-up of the tables are paid once per process; with a process for every case a
# sanitizer build spent more time starting programs than running them. Each suite is one
# process: `<program>.<suite>` runs `<program> --gtest_filter=<suite>.*`, so a failing case
# is still named in the output, and a test program's suites still run in parallel.
#
# The suites are listed when ctest starts (as gtest_discover_tests' PRE_TEST mode does), from
# the program as it was last built. A suite's time-out is the per-case time-out times its
# number of cases. A suite all of whose cases were skipped counts as skipped (the test main
# returns 77 then); one that skips some cases and passes the others has passed.
#
#   tolbrin_add_test_batches(<target> [PROPERTIES <name> <value>...])
#
# TIMEOUT among the properties is the time-out of one case (120 s when none is given).

set(_TOLBRIN_BATCH_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/testbatches-list.cmake")

function(tolbrin_add_test_batches target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PROPERTIES")
  set(arg_TIMEOUT 120)
  # The last time-out given holds, as it would for set_tests_properties.
  set(props ${arg_PROPERTIES})
  list(FIND props TIMEOUT at)
  while(at GREATER -1)
    math(EXPR value_at "${at} + 1")
    list(GET props ${value_at} arg_TIMEOUT)
    list(REMOVE_AT props ${value_at} ${at})
    list(FIND props TIMEOUT at)
  endwhile()
  string(REGEX REPLACE "^test_" "" prefix "${target}")
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_batches")
  # The properties go through as a list of name-value pairs, with each list inside a value
  # (several labels, say) kept apart by a character that no value holds.
  string(ASCII 31 unit_separator)
  string(REPLACE ";" "${unit_separator}" packed "${props}")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"set(_exe [==[$<TARGET_FILE:${target}>]==])
set(_list [==[${base}_tests.cmake]==])
if(EXISTS \"\${_exe}\")
  if(NOT EXISTS \"\${_list}\" OR NOT \"\${_list}\" IS_NEWER_THAN \"\${_exe}\" OR
     NOT \"\${_list}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR
     NOT \"\${_list}\" IS_NEWER_THAN [==[${_TOLBRIN_BATCH_SCRIPT}]==])
    set(TOLBRIN_BATCH_EXE \"\${_exe}\")
    set(TOLBRIN_BATCH_OUT \"\${_list}\")
    set(TOLBRIN_BATCH_PREFIX [==[${prefix}]==])
    set(TOLBRIN_BATCH_TIMEOUT [==[${arg_TIMEOUT}]==])
    set(TOLBRIN_BATCH_PROPERTIES [==[${packed}]==])
    set(TOLBRIN_BATCH_WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
    include([==[${_TOLBRIN_BATCH_SCRIPT}]==])
  endif()
  include(\"\${_list}\")
else()
  add_test([==[${prefix}.NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
