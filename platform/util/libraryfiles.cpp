/*
 * Returns the library file names that the build defines as macros, or the unversioned fallback
 * names when a macro is not defined.
 */
#include "platform/util/libraryfiles.h"

// Set by the build for this file alone (platform/CMakeLists.txt).
#ifndef TOLBRIN_VPX_FILE
#define TOLBRIN_VPX_FILE "libvpx.so"
#endif
#ifndef TOLBRIN_BZ2_FILE
#define TOLBRIN_BZ2_FILE "libbz2.so"
#endif
#ifndef TOLBRIN_ENET_FILE
#define TOLBRIN_ENET_FILE "libenet.so"
#endif
#ifndef TOLBRIN_SODIUM_FILE
#define TOLBRIN_SODIUM_FILE "libsodium.so"
#endif

namespace util {

// Each answer is a string literal, so the pointer stays valid for the whole process.
const char* VpxLibraryFile() {
  return TOLBRIN_VPX_FILE;
}
const char* Bzip2LibraryFile() {
  return TOLBRIN_BZ2_FILE;
}
const char* EnetLibraryFile() {
  return TOLBRIN_ENET_FILE;
}
const char* SodiumLibraryFile() {
  return TOLBRIN_SODIUM_FILE;
}

}  // namespace util
