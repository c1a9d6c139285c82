#pragma once
// The file names of system libraries that the program loads when it first uses them rather
// than when it starts (client/ondemand): the names the libraries carry themselves (their
// sonames, as the build found them), which a program linked against them would ask the
// loader for.
namespace util {

const char* VpxLibraryFile();     // libvpx: the call's video codec
const char* Bzip2LibraryFile();   // libbz2: the shared screen's compressor
const char* EnetLibraryFile();    // libenet: the peer session's transport
const char* SodiumLibraryFile();  // libsodium: the peer session's keys and sealing

}  // namespace util
