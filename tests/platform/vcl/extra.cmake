# The desktop test writes the window manager's work area on the X server's root window itself.
target_link_libraries(${TOLBRIN_TEST_TARGET} PRIVATE PkgConfig::XCB)
