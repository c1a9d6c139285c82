# The attacker of the forgery and flood tests runs as a process of its own.
set(_attacker ${TOLBRIN_TEST_TARGET}_attacker)
add_executable(${_attacker} ${CMAKE_CURRENT_LIST_DIR}/attacker/peerattacker.cpp)
set_target_properties(${_attacker} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_dependencies(${TOLBRIN_TEST_TARGET} ${_attacker})
target_compile_definitions(${TOLBRIN_TEST_TARGET} PRIVATE
  TOLBRIN_PEER_ATTACKER="$<TARGET_FILE:${_attacker}>")
