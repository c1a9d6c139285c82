# A second client process for the two-process call test: it hosts with the client's own code.
set(_helper ${TOLBRIN_TEST_TARGET}_peer)
add_executable(${_helper} ${CMAKE_CURRENT_LIST_DIR}/helper/callpeer.cpp)
tolbrin_link_included(${_helper} PRIVATE)
set_target_properties(${_helper} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_dependencies(${TOLBRIN_TEST_TARGET} ${_helper})
target_compile_definitions(${TOLBRIN_TEST_TARGET} PRIVATE
  TOLBRIN_CALL_PEER="$<TARGET_FILE:${_helper}>")
# The call signalling runs the real client against the stand-in server, with a scripted
# client of the stand-in's tests as the other party.
add_dependencies(${TOLBRIN_TEST_TARGET} standin)
target_sources(${TOLBRIN_TEST_TARGET} PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/client/session/sessionfixture.cpp
  ${CMAKE_SOURCE_DIR}/tests/standin/standinprocess.cpp
  ${CMAKE_SOURCE_DIR}/tests/standin/rawclient.cpp)
target_include_directories(${TOLBRIN_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
