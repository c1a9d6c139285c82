#include "platform/util/libraryfiles.h"

// Set by the build for this file alone (platform/CMakeLists.txt).
#ifndef TOLBRIN_VPX_FILE
#define TOLBRIN_VPX_FILE "libvpx.so"
#endif
#ifndef TOLBRIN_BZ2_FILE
#define TOLBRIN_BZ2_FILE "libbz2.so"
#endif

namespace util {

const char* VpxLibraryFile() { return TOLBRIN_VPX_FILE; }
const char* Bzip2LibraryFile() { return TOLBRIN_BZ2_FILE; }

}  // namespace util
