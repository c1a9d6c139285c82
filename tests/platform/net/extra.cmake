# The download and signature tests sign with keys of their own.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(${TOLBRIN_TEST_TARGET} PRIVATE OpenSSL::Crypto)
# The network module is loaded from the program folder.
add_dependencies(${TOLBRIN_TEST_TARGET} tolbrinnet)
