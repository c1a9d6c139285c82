# The reader is driven against the stand-in server, started as a child process.
add_dependencies(${TOLBRIN_TEST_TARGET} standin)
target_sources(${TOLBRIN_TEST_TARGET} PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/standin/standinprocess.cpp
  ${CMAKE_SOURCE_DIR}/tests/standin/rawclient.cpp)
target_include_directories(${TOLBRIN_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests/standin)
