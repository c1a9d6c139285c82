# The tests start the stand-in server as a child process, so it must be built first.
add_dependencies(${TOLBRIN_TEST_TARGET} standin)
