# A second process for the tests of locks, local sockets and concurrent registry writers.
set(_helper ${TOLBRIN_TEST_TARGET}_helper)
add_executable(${_helper} ${CMAKE_CURRENT_LIST_DIR}/helper/winhelper.cpp)
target_link_libraries(${_helper} PRIVATE platform_win platform_vcl)
set_target_properties(${_helper} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_dependencies(${TOLBRIN_TEST_TARGET} ${_helper})
target_compile_definitions(${TOLBRIN_TEST_TARGET} PRIVATE
  TOLBRIN_WIN_HELPER="$<TARGET_FILE:${_helper}>")
