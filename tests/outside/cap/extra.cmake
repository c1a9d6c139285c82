# The tests read the frame number the way the library writes it; the library keeps that code
# to itself, so the tests compile it too.
target_sources(${TOLBRIN_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/outside/cap/testpattern.cpp)
