# The peer session's forwarding functions of the program, built into the test so that its
# session runs through them, against library names that are not installed.
target_sources(${TOLBRIN_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/client/ondemand/peerexports.cpp)
