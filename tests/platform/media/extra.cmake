# The sound tests of this folder share the run's one sound daemon with those of
# tests/client/audio: they take turns, so that no test hears another's sound.
list(APPEND TOLBRIN_TEST_PROPERTIES RESOURCE_LOCK sound_daemon)
# The sound module is loaded from the program folder.
add_dependencies(${TOLBRIN_TEST_TARGET} tolbrinpulse)
