# The account windows run in the real client against the stand-in server (a child process),
# with the session tests' fixture, as the authorisation windows do.
include(${CMAKE_SOURCE_DIR}/tests/client/social/extra.cmake)
