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

Status Load(const std::string& path, SqueezeApi& api) {
    void* lib = OpenLibrary(path);
    if (!lib)
        return Status::Unavailable("The compression library " + path + " cannot be loaded (" +
                                   LastLoadError() + ").");
    if (!Bind(lib, "alb", api.alb) || !Bind(lib, "cf", api.cf) || !Bind(lib, "dcf", api.dcf) ||
        !Bind(lib, "dalb", api.dalb)) {
        CloseLibrary(lib);
        return Status::Unavailable("The compression library " + path +
                                   " lacks one of its functions.");
    }
    return Status::Ok();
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

Status BindSqueeze(const SqueezeApi*& api) {
    static SqueezeApi bound{};
    static bool loaded = false;
    api = nullptr;
    if (!loaded) {
        if (Status status = Load(JoinPath(ProgramFolder(), SqueezeLibraryName()), bound);
            !status.ok())
            return status;
        loaded = true;
    }
    api = &bound;
    return Status::Ok();
}

Status BindSqueezeFrom(const std::string& libraryPath, SqueezeApi& api) {
    return Load(libraryPath, api);
}

} // namespace trovella
