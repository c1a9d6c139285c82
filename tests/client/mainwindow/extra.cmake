# The account-switch and session-reset tests log in against the stand-in server (a child
# process) with the session tests' fixture, the message tests' logged-in session and a
# scripted second client.
add_dependencies(${TOLBRIN_TEST_TARGET} standin)
target_sources(${TOLBRIN_TEST_TARGET} PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/client/session/sessionfixture.cpp
  ${CMAKE_SOURCE_DIR}/tests/client/messages/usersession.cpp
  ${CMAKE_SOURCE_DIR}/tests/standin/standinprocess.cpp
  ${CMAKE_SOURCE_DIR}/tests/standin/rawclient.cpp)
target_include_directories(${TOLBRIN_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests
  ${CMAKE_SOURCE_DIR}/tests/client/session ${CMAKE_SOURCE_DIR}/tests/client/messages
  ${CMAKE_SOURCE_DIR}/tests/standin ${CMAKE_SOURCE_DIR}/tests/client/frames)
