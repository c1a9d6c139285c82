# The two clients of the two-process video test: one program that either shows the partner's
# video or sends the synthetic camera, built from the client's own libraries. The test starts
# them with the test support's piped child.
set(_helper ${TOLBRIN_TEST_TARGET}_peer)
add_executable(${_helper} ${CMAKE_CURRENT_LIST_DIR}/helper/videopeer.cpp)
tolbrin_link_included(${_helper} PRIVATE)
set_target_properties(${_helper} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_dependencies(${TOLBRIN_TEST_TARGET} ${_helper})
target_compile_definitions(${TOLBRIN_TEST_TARGET} PRIVATE
  TOLBRIN_VIDEO_PEER="$<TARGET_FILE:${_helper}>")
