#pragma once
// Binds the squeeze library by name at first use, from the program's library folder, so
// that the program still starts (and reports clearly) when the library is missing.

#include "base/Status.h"

#include <cstdint>
#include <string>

namespace trovella {

struct SqueezeApi {
    int32_t (*alb)();
    int32_t (*cf)(const char* src, const char* dst, int32_t replace);
    int32_t (*dcf)(const char* src, const char* dst, int32_t replace);
    int32_t (*dalb)();
};

// The library's file name on this platform ("libsqueeze.so" on Linux).
const char* SqueezeLibraryName();

// The bound functions; loaded from the program's library folder on the first call and kept
// for the life of the process. Returns ok with api set; Unavailable (a text for the
// user) with api null when the library cannot be loaded or lacks one of its functions.
Status BindSqueeze(const SqueezeApi*& api);

// Loads the library from an explicit path into api, without caching. Returns ok, or
// Unavailable when it cannot. For tests of the failure path and for tools.
Status BindSqueezeFrom(const std::string& libraryPath, SqueezeApi& api);

} // namespace trovella
