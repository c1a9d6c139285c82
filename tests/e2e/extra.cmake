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
# The window classes defined in the client's sources ("TntForm14,TntForm16,..."): a scenario
# whose window is not among them skips until it lands. A new header re-runs this step.
set(_e2e_forms "")
file(GLOB_RECURSE _e2e_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/client/*.h)
foreach(_h IN LISTS _e2e_headers)
  file(STRINGS ${_h} _defs REGEX "^class T[A-Za-z]*Form[0-9]+( final)? *: *public")
  foreach(_d IN LISTS _defs)
    string(REGEX REPLACE "^class T([A-Za-z]*Form[0-9]+).*" "\\1" _f "${_d}")
    list(APPEND _e2e_forms ${_f})
  endforeach()
endforeach()
list(JOIN _e2e_forms "," _e2e_forms_text)
target_compile_definitions(${TOLBRIN_TEST_TARGET} PRIVATE TOLBRIN_E2E_FORMS="${_e2e_forms_text}")
# The clients play their event sounds, and the call scenario speaks into and records the
# run's sound daemon: they take turns with the sound tests (tests/client/audio,
# tests/platform/media), which would otherwise hear them.
set(TOLBRIN_TEST_PROPERTIES LABELS e2e TIMEOUT 300 RESOURCE_LOCK sound_daemon)
# The setup scenario makes its own setup from the stage with the build tool, and runs the
# installed load and uninstall.
add_dependencies(${TOLBRIN_TEST_TARGET} setup setuploader builddistributables load uninstall)
target_compile_definitions(${TOLBRIN_TEST_TARGET} PRIVATE TOLBRIN_TOOLS_DIR="${CMAKE_BINARY_DIR}/tools")
# The upgrade scenario signs its setup program and puts the publisher key into the client's
# registry before the client starts.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(${TOLBRIN_TEST_TARGET} PRIVATE platform_win OpenSSL::Crypto)
# The stored-files scenario reads a client's table with SQLCipher itself, as another user with
# the tables' built-in password would.
target_link_libraries(${TOLBRIN_TEST_TARGET} PRIVATE platform_db)
# The remote desktop scenario holds keys down on a client's own X display, as its user would.
target_link_libraries(${TOLBRIN_TEST_TARGET} PRIVATE platform_media)
