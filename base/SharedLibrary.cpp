/*
 * Wraps the platform's dynamic loading calls behind one set of functions that pass the library
 * around as a plain void pointer. These are LoadLibraryA and GetProcAddress on Windows, and dlopen
 * and dlsym elsewhere.
 */
#include "base/SharedLibrary.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace trovella {

#if defined(_WIN32)
std::string SharedLibraryFileName(const std::string& name) {
    return name + ".dll";
}
void* OpenSharedLibrary(const std::string& path) {
    return LoadLibraryA(path.c_str());
}
void* FindSharedSymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
void CloseSharedLibrary(void* library) {
    FreeLibrary(static_cast<HMODULE>(library));
}
std::string SharedLibraryError() {
    // Windows gives only a numeric code here, so the message is "error" and that number.
    return "error " + std::to_string(GetLastError());
}
#else
std::string SharedLibraryFileName(const std::string& name) {
#if defined(__APPLE__)
    return "lib" + name + ".dylib";
#else
    return "lib" + name + ".so";
#endif
}
void* OpenSharedLibrary(const std::string& path) {
    // RTLD_NOW resolves every symbol at load, so a library with unresolved ones fails here rather
    // than at a later call.
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}
void* FindSharedSymbol(void* library, const char* name) {
    return dlsym(library, name);
}
void CloseSharedLibrary(void* library) {
    dlclose(library);
}
std::string SharedLibraryError() {
    const char* e = dlerror();
    // dlerror returns null when no error is pending.
    return e ? e : "unknown error";
}
#endif

} // namespace trovella
