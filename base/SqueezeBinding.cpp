/*
 * Loads the squeeze compression library at run time and fills a SqueezeApi with its four
 * functions. Load opens the library and binds each symbol. BindSqueeze does this once from the
 * program's library folder and keeps the result in a static for later calls. BindSqueezeFrom loads
 * the given path on every call.
 */
#include "base/SqueezeBinding.h"

#include "base/ProgramFolder.h"
#include "base/SharedLibrary.h"

namespace trovella {

namespace {

template <typename F> bool Bind(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(FindSharedSymbol(lib, name));
    return fn != nullptr;
}

Status Load(const std::string& path, SqueezeApi& api) {
    void* lib = OpenSharedLibrary(path);
    if (!lib)
        return Status::Unavailable("The compression library " + path + " cannot be loaded (" +
                                   SharedLibraryError() + ").");
    // The binds stop at the first missing name, and the library is then closed.
    if (!Bind(lib, "alb", api.alb) || !Bind(lib, "cf", api.cf) || !Bind(lib, "dcf", api.dcf) ||
        !Bind(lib, "dalb", api.dalb)) {
        CloseSharedLibrary(lib);
        return Status::Unavailable("The compression library " + path +
                                   " lacks one of its functions.");
    }
    return Status::Ok();
}

} // namespace

const char* SqueezeLibraryName() {
    static const std::string name = SharedLibraryFileName("squeeze");
    return name.c_str();
}

Status BindSqueeze(const SqueezeApi*& api) {
    static SqueezeApi bound{};
    // loaded is set only after a successful load, so a failed load is tried again on the next
    // call.
    static bool loaded = false;
    // Cleared first so that a failure always leaves api null.
    api = nullptr;
    if (!loaded) {
        if (Status status = Load(JoinPath(ProgramLibraryFolder(), SqueezeLibraryName()), bound);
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
