# The sound tests of this folder share the run's one sound daemon with those of
# tests/platform/media: they take turns, so that no test hears another's sound.
list(APPEND TOLBRIN_TEST_PROPERTIES RESOURCE_LOCK sound_daemon)
# The event sounds' test reads the staged program folder.
add_dependencies(${TOLBRIN_TEST_TARGET} stage_data)

# The two clients of the two-process speech test: one program that either hosts the call and
# plays what it hears or dials and speaks what its microphone hears, built from the client's
# own libraries. The test starts them with the test support's piped child.
set(_helper ${TOLBRIN_TEST_TARGET}_peer)
add_executable(${_helper} ${CMAKE_CURRENT_LIST_DIR}/helper/audiopeer.cpp)
# It plays through the PulseAudio code linked in, as the test programs do.
tolbrin_link_included(${_helper} PRIVATE)
target_link_libraries(${_helper} PRIVATE ${TOLBRIN_LINKED_PULSE})
set_target_properties(${_helper} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_dependencies(${TOLBRIN_TEST_TARGET} ${_helper})
target_compile_definitions(${TOLBRIN_TEST_TARGET} PRIVATE
  TOLBRIN_AUDIO_PEER="$<TARGET_FILE:${_helper}>")
