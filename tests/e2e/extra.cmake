# The end-to-end tests run tolbi and the stand-in server from the stage, so both (and the
# stage's tables) are built first; the stand-in's process wrapper is shared with its tests.
add_dependencies(${TOLBRIN_TEST_TARGET} tolbi standin stage_database stage_data)
target_sources(${TOLBRIN_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/standin/standinprocess.cpp)
if(TOLBRIN_TEST_DRIVER)
  # The processes run the tolbi that carries the driver, never the stage's own.
  add_dependencies(${TOLBRIN_TEST_TARGET} tolbi_driven)
  target_compile_definitions(${TOLBRIN_TEST_TARGET} PRIVATE TOLBRIN_E2E_DRIVER=1
    TOLBRIN_DRIVEN_TOLBI="$<TARGET_FILE:tolbi_driven>")
else()
  target_compile_definitions(${TOLBRIN_TEST_TARGET} PRIVATE TOLBRIN_E2E_DRIVER=0)
endif()
# The clients play their event sounds, and the call scenario speaks into and records the
# run's sound daemon: they take turns with the sound tests (tests/client/audio,
# tests/platform/media), which would otherwise hear them.
set(TOLBRIN_TEST_PROPERTIES LABELS e2e TIMEOUT 300 RESOURCE_LOCK sound_daemon)
# The setup scenario makes its own setup from the stage with the build tool, and runs the
# installed load and uninstall.
add_dependencies(${TOLBRIN_TEST_TARGET} setup setuploader builddistributables load uninstall)
target_compile_definitions(${TOLBRIN_TEST_TARGET} PRIVATE TOLBRIN_TOOLS_DIR="${CMAKE_BINARY_DIR}/tools")
# The upgrade scenario publishes its setup program with the publisher's tool and puts the
# publisher key into the client's registry before the client starts.
add_dependencies(${TOLBRIN_TEST_TARGET} tolbrin-sign-upgrade)
target_link_libraries(${TOLBRIN_TEST_TARGET} PRIVATE platform_win)
# The remote desktop scenario holds keys down on a client's own X display, as its user would.
target_sources(${TOLBRIN_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/userinput.cpp)
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/support/userinput.cpp PROPERTIES
  SKIP_UNITY_BUILD_INCLUSION ON)
target_link_libraries(${TOLBRIN_TEST_TARGET} PRIVATE X11 Xi Xtst)
