# A second client process for the two-process file test: it hosts the call and receives with
# the client's own transfer; the test dials it with the call tests' helpers.
set(_helper ${TOLBRIN_TEST_TARGET}_peer)
add_executable(${_helper} ${CMAKE_CURRENT_LIST_DIR}/helper/filepeer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filepair.cpp)
target_include_directories(${_helper} PRIVATE ${CMAKE_SOURCE_DIR})
tolbrin_link_included(${_helper} PRIVATE)
set_target_properties(${_helper} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_dependencies(${TOLBRIN_TEST_TARGET} ${_helper})
target_compile_definitions(${TOLBRIN_TEST_TARGET} PRIVATE
  TOLBRIN_FILE_PEER="$<TARGET_FILE:${_helper}>")
target_sources(${TOLBRIN_TEST_TARGET} PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/client/calls/callstestutil.cpp)
target_include_directories(${TOLBRIN_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests
  ${CMAKE_SOURCE_DIR}/tests/client/calls)
