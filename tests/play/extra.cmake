# The player's inner state is the library's own: the tests link its objects statically.
target_link_libraries(${TOLBRIN_TEST_TARGET} PRIVATE play_static platform_media)
