# The session tests run the real client against the stand-in server (a child process) and
# through a small SOCKS5 server of the network tests that can insist on a login.
add_dependencies(${TOLBRIN_TEST_TARGET} standin)
target_sources(${TOLBRIN_TEST_TARGET} PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/standin/standinprocess.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/net/tinysocks5.cpp)
target_include_directories(${TOLBRIN_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
