# The sharing side of the two-process test: a second client process that hosts the call's
# peer session and shares a synthetic screen, started with the test support's piped child.
set(_helper ${TOLBRIN_TEST_TARGET}_peer)
add_executable(${_helper} ${CMAKE_CURRENT_LIST_DIR}/helper/screenpeer.cpp)
tolbrin_link_included(${_helper} PRIVATE)
target_include_directories(${_helper} PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(${_helper} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_dependencies(${TOLBRIN_TEST_TARGET} ${_helper})
target_compile_definitions(${TOLBRIN_TEST_TARGET} PRIVATE
  TOLBRIN_SCREEN_PEER="$<TARGET_FILE:${_helper}>")
target_sources(${TOLBRIN_TEST_TARGET} PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/client/calls/callstestutil.cpp)
# The Alt+9 test presses keys on the X display's own keyboard, as the sharing side's user would,
# while the peer's keys are played through the test extension.
target_sources(${TOLBRIN_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/userinput.cpp)
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/support/userinput.cpp PROPERTIES
  SKIP_UNITY_BUILD_INCLUSION ON)
target_link_libraries(${TOLBRIN_TEST_TARGET} PRIVATE X11 Xi Xtst)
# They press keys and move the pointer of the run's X display, as tests/platform/media's X11
# tests do: they take turns with that folder, under its lock (a suite holds one lock only).
list(APPEND TOLBRIN_TEST_PROPERTIES RESOURCE_LOCK sound_daemon)
