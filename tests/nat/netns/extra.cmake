# The namespace rig makes network namespaces, links and nftables rules (root only; it skips
# with its reason elsewhere) and runs call set-ups in real time through them.
# Its call set-ups take half a minute: they start before the short suites (cmake/testbatches.cmake).
set(TOLBRIN_TEST_PROPERTIES LABELS nat TIMEOUT 300 COST 500)
# The parties of the call road that run as processes of their own inside the rig.
set(_road ${TOLBRIN_TEST_TARGET}_callroad)
add_executable(${_road} ${CMAKE_CURRENT_LIST_DIR}/helper/callroad.cpp)
tolbrin_link_included(${_road} PRIVATE)
set_target_properties(${_road} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_dependencies(${TOLBRIN_TEST_TARGET} ${_road})
target_compile_definitions(${TOLBRIN_TEST_TARGET} PRIVATE
  TOLBRIN_CALL_ROAD="$<TARGET_FILE:${_road}>")
