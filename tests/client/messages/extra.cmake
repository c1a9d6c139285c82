# The message and call tests against the stand-in server (a child process) use the session
# tests' fixture, a scripted second client and the frames tests' recording call side; the
# message frames' tests use the frames tests' session state and tables, the store's tests the
# chat tests' database of an own account.
add_dependencies(${TOLBRIN_TEST_TARGET} standin)
target_sources(${TOLBRIN_TEST_TARGET} PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/client/session/sessionfixture.cpp
  ${CMAKE_SOURCE_DIR}/tests/client/frames/sessionfixture.cpp
  ${CMAKE_SOURCE_DIR}/tests/standin/standinprocess.cpp
  ${CMAKE_SOURCE_DIR}/tests/standin/rawclient.cpp
  ${CMAKE_SOURCE_DIR}/tests/client/chat/chatfixture.cpp)
target_include_directories(${TOLBRIN_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests
  ${CMAKE_SOURCE_DIR}/tests/client/session ${CMAKE_SOURCE_DIR}/tests/standin
  ${CMAKE_SOURCE_DIR}/tests/client/frames)
