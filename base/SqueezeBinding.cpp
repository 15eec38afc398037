#include "base/SqueezeBinding.h"

#include "base/ProgramFolder.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace trovella {

namespace {

#if defined(_WIN32)
void* OpenLibrary(const std::string& path) {
    return LoadLibraryA(path.c_str());
}
void* FindSymbol(void* lib, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(lib), name));
}
void CloseLibrary(void* lib) {
    FreeLibrary(static_cast<HMODULE>(lib));
}
std::string LastLoadError() {
    return "error " + std::to_string(GetLastError());
}
#else
void* OpenLibrary(const std::string& path) {
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}
void* FindSymbol(void* lib, const char* name) {
    return dlsym(lib, name);
}
void CloseLibrary(void* lib) {
    dlclose(lib);
}
std::string LastLoadError() {
    const char* e = dlerror();
    return e ? e : "unknown error";
}
#endif

template <typename F> bool Bind(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(FindSymbol(lib, name));
    return fn != nullptr;
}

bool Load(const std::string& path, SqueezeApi& api, std::string& error) {
    void* lib = OpenLibrary(path);
    if (!lib) {
        error = "The compression library " + path + " cannot be loaded (" + LastLoadError() + ").";
        return false;
    }
    if (!Bind(lib, "alb", api.alb) || !Bind(lib, "cf", api.cf) || !Bind(lib, "dcf", api.dcf) ||
        !Bind(lib, "dalb", api.dalb)) {
        error = "The compression library " + path + " lacks one of its functions.";
        CloseLibrary(lib);
        return false;
    }
    error.clear();
    return true;
}

} // namespace

const char* SqueezeLibraryName() {
#if defined(_WIN32)
    return "squeeze.dll";
#elif defined(__APPLE__)
    return "libsqueeze.dylib";
#else
    return "libsqueeze.so";
#endif
}

const SqueezeApi* BindSqueeze(std::string& error) {
    static SqueezeApi api{};
    static bool bound = false;
    if (!bound)
        bound = Load(JoinPath(ProgramFolder(), SqueezeLibraryName()), api, error);
    return bound ? &api : nullptr;
}

bool BindSqueezeFrom(const std::string& libraryPath, SqueezeApi& api, std::string& error) {
    return Load(libraryPath, api, error);
}

} // namespace trovella
