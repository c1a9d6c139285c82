# The sound tests of this folder share the run's one sound daemon with those of
# tests/client/audio: they take turns, so that no test hears another's sound. The X11 tests
# press keys and move the pointer of the run's X display, as tests/client/remote's do, which
# take turns under the same lock.
list(APPEND TOLBRIN_TEST_PROPERTIES RESOURCE_LOCK sound_daemon)
# Xlib's macros (None, Bool, KeyPress...) must not reach the files batched after its test.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/x11screen_test.cpp PROPERTIES
  SKIP_UNITY_BUILD_INCLUSION ON)
# The sound module is loaded from the program folder.
add_dependencies(${TOLBRIN_TEST_TARGET} tolbrinpulse)
