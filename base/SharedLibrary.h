#pragma once
// Loading a shared library by its path at run time, for the libraries the program can
// start without (the compression library, the document readers): a missing one is then
// reported when it is needed instead of stopping the program before it starts.

#include <string>

namespace trovella {

// The file name of a library on this platform: "libNAME.so" on Linux.
std::string SharedLibraryFileName(const std::string& name);

// The library at path, its symbols kept to itself; null when it cannot be loaded (then
// SharedLibraryError says why).
void* OpenSharedLibrary(const std::string& path);
void* FindSharedSymbol(void* library, const char* name);
void CloseSharedLibrary(void* library);
std::string SharedLibraryError();

} // namespace trovella
