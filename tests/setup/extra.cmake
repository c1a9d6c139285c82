# The setup's process tests run the built setup, its loader and the uninstaller as a user
# would, from a setup the build tool makes of a small program folder.
add_dependencies(${TOLBRIN_TEST_TARGET} setup setuploader builddistributables uninstall)
target_compile_definitions(${TOLBRIN_TEST_TARGET} PRIVATE
  TOLBRIN_TOOLS_DIR="${CMAKE_BINARY_DIR}/tools"
  TOLBRIN_UNINSTALL="$<TARGET_FILE:uninstall>"
  TOLBRIN_STRIP="${CMAKE_STRIP}")
