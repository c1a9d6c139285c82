# The authorisation windows run in the real client against the stand-in server
# (a child process), with the session tests' fixture.
add_dependencies(${TOLBRIN_TEST_TARGET} standin)
target_sources(${TOLBRIN_TEST_TARGET} PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/client/session/sessionfixture.cpp
  ${CMAKE_SOURCE_DIR}/tests/standin/standinprocess.cpp)
target_include_directories(${TOLBRIN_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests
  ${CMAKE_SOURCE_DIR}/tests/client/session ${CMAKE_SOURCE_DIR}/tests/standin)
