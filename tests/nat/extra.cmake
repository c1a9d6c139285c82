# The NAT tests drive the client's hole-punching and port-search classes.
target_link_libraries(${TOLBRIN_TEST_TARGET} PRIVATE ${TOLBRIN_CLIENT_LIBRARY})
