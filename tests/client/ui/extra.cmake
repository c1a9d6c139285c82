# A client of an X server of the stacking test's own: it shows an always-on-top main window
# and the program's windows over it, and prints their X window numbers.
set(_helper ${TOLBRIN_TEST_TARGET}_stacking)
add_executable(${_helper} ${CMAKE_CURRENT_LIST_DIR}/helper/stackingpeer.cpp)
tolbrin_link_included(${_helper} PRIVATE)
set_target_properties(${_helper} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_dependencies(${TOLBRIN_TEST_TARGET} ${_helper})
target_compile_definitions(${TOLBRIN_TEST_TARGET} PRIVATE
  TOLBRIN_STACKING_PEER="$<TARGET_FILE:${_helper}>")
