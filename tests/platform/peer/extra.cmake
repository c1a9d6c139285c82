# The attacker of the forgery and flood tests runs as a process of its own.
set(_attacker ${TOLBRIN_TEST_TARGET}_attacker)
add_executable(${_attacker} ${CMAKE_CURRENT_LIST_DIR}/attacker/peerattacker.cpp)
set_target_properties(${_attacker} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_dependencies(${TOLBRIN_TEST_TARGET} ${_attacker})
target_compile_definitions(${TOLBRIN_TEST_TARGET} PRIVATE
  TOLBRIN_PEER_ATTACKER="$<TARGET_FILE:${_attacker}>")
# The one who finishes ENet's handshake from many ports, with ENet and the sessions' framing.
set(_handshakes ${TOLBRIN_TEST_TARGET}_handshakeflood)
add_executable(${_handshakes} ${CMAKE_CURRENT_LIST_DIR}/attacker/handshakeflood.cpp)
tolbrin_link_included(${_handshakes} PRIVATE)
set_target_properties(${_handshakes} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_dependencies(${TOLBRIN_TEST_TARGET} ${_handshakes})
target_compile_definitions(${TOLBRIN_TEST_TARGET} PRIVATE
  TOLBRIN_HANDSHAKE_FLOOD="$<TARGET_FILE:${_handshakes}>")
